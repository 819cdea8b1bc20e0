#!/usr/bin/env bash
# Starts the program from the build folder on simulated devices. Without a display it runs the
# program under Xvfb for a few seconds, saves screenshots of its windows, then stops it.
set -euo pipefail
build=${1:-build}
program="$build/bin/VarkossTallyhall"
shift || true
args=(--simulate --simulate-state "$build/sim-state" "$@")
mkdir -p "$build/sim-state"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program" "${args[@]}"
fi

echo "No display available: running under Xvfb; screenshots go to $build/screenshots/."
shots="$build/screenshots"
mkdir -p "$shots"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$program_pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
"$program" "${args[@]}" &
program_pid=$!
sleep "${RUN_SECONDS:-4}"
import -display "$display" -window root "$shots/screen.png"
n=0
for id in $(xwininfo -display "$display" -root -children | awk '/^ +0x/ {print $1}'); do
    if xwininfo -display "$display" -id "$id" | grep -q 'IsViewable'; then
        n=$((n + 1))
        import -display "$display" -window "$id" "$shots/window-$n.png" 2>/dev/null || true
    fi
done
"$program" Destroy || true
wait "$program_pid" 2>/dev/null || true
rm -rf "$runtime"
echo "Saved $shots/screen.png and $n window picture(s)."
