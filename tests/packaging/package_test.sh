#!/bin/sh
# Builds the Debian package from the build folder into a scratch folder, unpacks it into a
# scratch root and checks what a user gets: the layout, the package's control data, the desktop
# entry and metainfo as the desktop's own validators see them, and that the program starts from
# its installed place, finds its skins there and ends on `Destroy`.
# usage: package_test.sh <build folder> <scratch folder>
set -eu
build=$1
scratch=$2
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing (tools/deps/package.txt)"
        exit 77
    fi
done

. "$(dirname "$0")/program_run.sh"

rm -rf "$scratch"
mkdir -p "$scratch/out" "$scratch/root" "$scratch/run" "$scratch/home"
chmod 700 "$scratch/run"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/out/*.deb)
dpkg-deb -x "$deb" "$scratch/root"
dpkg-deb -e "$deb" "$scratch/control"

depends=$(dpkg-deb -f "$deb" Depends)
case $depends in *libqt6widgets6*) ;; *) fail "Depends lacks the Qt libraries: $depends" ;; esac
case $depends in *libudev1*) ;; *) fail "Depends lacks libudev: $depends" ;; esac
grep -q 'udevadm control --reload-rules' "$scratch/control/postinst" || fail "postinst reloads no rules"

root=$scratch/root
for f in usr/bin/VarkossTallyhall \
    usr/bin/vtctl \
    usr/share/bash-completion/completions/vtctl \
    usr/share/varkoss-tallyhall/skins/skin_main.ini \
    usr/share/varkoss-tallyhall/Icon.ico \
    usr/share/applications/com.varkoss.Tallyhall.desktop \
    usr/share/metainfo/com.varkoss.Tallyhall.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/varkoss-tallyhall.png \
    usr/share/icons/hicolor/256x256/apps/varkoss-tallyhall.png \
    usr/lib/udev/rules.d/70-varkoss-tallyhall.rules \
    usr/share/man/man1/VarkossTallyhall.1.gz \
    usr/share/man/man1/vtctl.1.gz \
    usr/share/doc/varkoss-tallyhall/copyright \
    usr/share/doc/varkoss-tallyhall/changelog.gz; do
    [ -s "$root/$f" ] || fail "$f is not in the package"
done
[ -x "$root/usr/bin/VarkossTallyhall" ] || fail "the program is not executable"
[ ! -e "$root/usr/bin/skins" ] || fail "skins beside the installed program"

desktop-file-validate "$root/usr/share/applications/com.varkoss.Tallyhall.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.varkoss.Tallyhall.metainfo.xml"

# The program listens for a second instance only once its skins are built, so the socket
# appearing shows that it found them in share/.
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/run" HOME="$scratch/home"
export XDG_CONFIG_HOME="$scratch/home/.config"
program=$root/usr/bin/VarkossTallyhall
start_and_wait "$scratch/program.log" "$program" Hide --simulate
destroy_and_wait "$program"
rc=0
wait $pid || rc=$?
[ $rc -eq 0 ] || { cat "$scratch/program.log"; fail "the installed program ended with $rc"; }
echo "package checks passed: $(basename "$deb")"
