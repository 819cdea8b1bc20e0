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
# The installed size a user pays (dpkg counts KiB): the skins ship as PNG.
size=$(dpkg-deb -f "$deb" Installed-Size)
[ "$size" -lt 20480 ] || fail "the package installs $size KiB, more than 20 MiB"

# The post-install step with a udevadm that only records its calls, on USB devices of ours and of
# others (a private mount namespace puts them in place of the system's /sys/bus where one can be
# had): it reloads the rules and re-triggers only our devices.
mkdir -p "$scratch/stub" "$scratch/sys/usb/devices/1-4:1.0"
printf '#!/bin/sh\necho "$*" >>"%s/udevadm.log"\n' "$scratch" >"$scratch/stub/udevadm"
chmod +x "$scratch/stub/udevadm"
for d in 1-1:3938:0111 1-2:046d:c52b 1-3:062a:32ab 1-4:0bda:3938; do
    name=${d%%:*} ids=${d#*:}
    vid=${ids%%:*} pid=${ids#*:}
    mkdir -p "$scratch/sys/usb/devices/$name"
    echo "$vid" >"$scratch/sys/usb/devices/$name/idVendor"
    echo "$pid" >"$scratch/sys/usb/devices/$name/idProduct"
done
fake_sys=yes
PATH="$scratch/stub:$PATH" unshare -rm sh -c \
    'mount --bind "$1" /sys/bus && sh "$2" configure' sh "$scratch/sys" "$scratch/control/postinst" \
    2>/dev/null || {
    fake_sys=no
    : >"$scratch/udevadm.log"
    PATH="$scratch/stub:$PATH" sh "$scratch/control/postinst" configure
}
grep -qx 'control --reload-rules' "$scratch/udevadm.log" || fail "postinst reloads no rules"
triggers=$(grep '^trigger' "$scratch/udevadm.log" || true)
if grep '^trigger' "$scratch/udevadm.log" | grep -qv -- '--parent-match='; then
    fail "postinst triggers devices that are not ours: $triggers"
fi
if [ $fake_sys = yes ]; then
    expected="trigger --action=change --parent-match=/sys/bus/usb/devices/1-1
trigger --action=change --parent-match=/sys/bus/usb/devices/1-3"
    [ "$triggers" = "$expected" ] || fail "postinst triggered: $triggers"
fi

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
