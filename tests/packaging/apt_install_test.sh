#!/bin/sh
# Installs the Debian package with apt on this machine, as a user would on a fresh system, then
# starts the installed program from the menu entry's command on simulated devices, ends it, and
# removes the package again. Needs root; CI runs it on its throw-away machine.
# usage: apt_install_test.sh <build folder>
set -eu
build=$(cd "$1" && pwd)
. "$(dirname "$0")/program_run.sh"
[ "$(id -u)" -eq 0 ] || fail "run as root (the package is installed system-wide)"
dpkg-query -W -f='${Status}' varkoss-tallyhall 2>/dev/null | grep -q 'install ok installed' &&
    fail "varkoss-tallyhall is installed already; remove it first"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/out/*.deb)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" || fail "apt-get install"

for f in /usr/bin/VarkossTallyhall /usr/lib/udev/rules.d/70-varkoss-tallyhall.rules \
    /usr/share/applications/com.varkoss.Tallyhall.desktop; do
    [ -e "$f" ] || fail "$f missing after the install"
done
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/com.varkoss.Tallyhall.desktop)
program=${exec_line%% *}
[ "$(command -v "$program")" = /usr/bin/VarkossTallyhall ] || fail "menu entry runs '$program'"

mkdir -m 700 "$scratch/run" "$scratch/home"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/run" HOME="$scratch/home"
export XDG_CONFIG_HOME="$scratch/home/.config"
start_and_wait "$scratch/program.log" "$program" Hide --simulate
timeout 30 "$program" Destroy || fail "Destroy"
wait $pid || fail "the program ended with status $?"
[ -d "$XDG_CONFIG_HOME/VarkossTallyhall-simulated" ] || fail "no config written under XDG_CONFIG_HOME"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq varkoss-tallyhall || fail "apt-get remove"
[ ! -e /usr/bin/VarkossTallyhall ] || fail "the program is left after the removal"
[ -d "$XDG_CONFIG_HOME/VarkossTallyhall-simulated" ] || fail "the removal took the user's settings"
echo "PASS"
