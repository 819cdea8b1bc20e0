#!/bin/sh
# Starts the program in a headless Wayland session (weston) twice: with XWayland beside it the
# program must run on X11 and say nothing; with Wayland alone it must run on Wayland, tell the
# user once what is unavailable there, and stay silent about it on the next start. Each run ends
# on `Destroy`. The platform is read from the plugin the process has loaded.
# usage: wayland_test.sh <program> <scratch folder>
set -eu
program=$1
scratch=$2
plugins=$(dirname "$(find /usr/lib -name libqxcb.so -path '*qt6*' 2>/dev/null | head -n1)")
if ! command -v weston >/dev/null 2>&1 || ! command -v Xwayland >/dev/null 2>&1 ||
    [ ! -e "$plugins/libqwayland-generic.so" ]; then
    echo "SKIP: weston, Xwayland or the Qt Wayland plugin is missing (tools/deps/desktop.txt)"
    exit 77
fi

. "$(dirname "$0")/program_run.sh"

rm -rf "$scratch"
mkdir -p "$scratch/run" "$scratch/home"
chmod 700 "$scratch/run"
export XDG_RUNTIME_DIR="$scratch/run" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_CACHE_HOME="$scratch/home/.cache"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE

socket=vt-wayland-test
weston --backend=headless-backend.so --shell=kiosk-shell.so --socket=$socket --xwayland \
    --idle-time=0 --log="$scratch/weston.log" &
weston=$!
trap 'kill $weston 2>/dev/null || true' EXIT
tries=0
until display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$scratch/weston.log" \
    2>/dev/null) && [ -n "$display" ]; do
    tries=$((tries + 1))
    [ $tries -le 300 ] && kill -0 $weston 2>/dev/null || { cat "$scratch/weston.log"; fail "weston"; }
    sleep 0.1
done

# run <name> <DISPLAY or empty>: starts the program, waits until it listens for a second
# instance, records the platform plugin it loaded and its messages, then ends it.
run() {
    start_and_wait "$scratch/$1.log" env WAYLAND_DISPLAY=$socket ${2:+DISPLAY=$2} "$program" Hide --simulate
    grep -o 'libq[a-z-]*\.so' /proc/$pid/maps | sort -u >"$scratch/$1.plugins"
    destroy_and_wait env WAYLAND_DISPLAY=$socket ${2:+DISPLAY=$2} "$program"
}

notice="without X11"
run xwayland "$display"
grep -qx libqxcb.so "$scratch/xwayland.plugins" || fail "XWayland: not on X11 ($(cat "$scratch/xwayland.plugins"))"
! grep -q "$notice" "$scratch/xwayland.log" || fail "XWayland: the Wayland notice was shown"

run wayland ""
grep -qx libqwayland-generic.so "$scratch/wayland.plugins" ||
    fail "Wayland only: not on Wayland ($(cat "$scratch/wayland.plugins"))"
grep -q "$notice" "$scratch/wayland.log" || { cat "$scratch/wayland.log"; fail "Wayland only: no notice"; }

run wayland-again ""
! grep -q "$notice" "$scratch/wayland-again.log" || fail "Wayland only: the notice came twice"
echo "PASS"
