#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each for FUZZ_SECONDS on a copy of its seed
# corpus, as many at a time as there are cores. A crash, leak or sanitizer finding fails the run;
# the input is kept in build-fuzz/findings.
set -euo pipefail
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
build=build-fuzz  # the fuzz preset's folder (CMakePresets.json)
# CMAKE_FLAGS: further cache settings, as for the other builds (CI: warnings as errors).
cmake --preset fuzz ${CMAKE_FLAGS:-} >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
mkdir -p "$build/findings"

# One fuzzer's run; its log and any finding stay in findings/.
fuzz_one() {
    local fuzzer=$1 name seeds work
    name=$(basename "$fuzzer")
    seeds=$(find fuzz -type d -path "*/corpus/$name" | head -n 1)
    work="$build/corpus/$name"
    mkdir -p "$work"
    [ -n "$seeds" ] && cp -r "$seeds"/. "$work"/
    echo "fuzzing $name for ${seconds}s"
    if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/findings/$name-" -print_final_stats=0 "$work" \
        >"$build/findings/$name.log" 2>&1; then
        echo "FUZZ FAILURE in $name:"; tail -n 40 "$build/findings/$name.log"
        return 1
    fi
}

status=0
running=0
for fuzzer in "$build"/fuzz/*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    if [ "$running" -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    fuzz_one "$fuzzer" &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
exit $status
