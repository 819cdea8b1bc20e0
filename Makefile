# The two everyday commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: deps configure build run install package apt-install-check test sanitize fuzz tidy check bench clean

deps:
	@tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run.sh $(BUILD)

# Installs into PREFIX (staged under DESTDIR when that is set).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, written into the build folder.
package: build
	@cd $(BUILD) && cpack -G DEB

# Installs the package with apt on this machine, starts the installed program and removes the
# package again (root; CI's throw-away machine).
apt-install-check: build
	@sh tests/packaging/apt_install_test.sh $(BUILD)

SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizers/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test: build
	@cd $(BUILD) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole test suite again under AddressSanitizer (with leak detection) and UBSan, built with
# assertions (CMakePresets.json: asan, in build-asan/).
sanitize: deps
	@cmake --preset asan $(CMAKE_FLAGS) >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

fuzz: deps
	@tools/fuzz.sh

tidy: configure
	@tools/tidy.sh $(BUILD)

# What CI checks beyond `make test`, for running before a push.
check: test sanitize tidy

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) build-*
