#!/usr/bin/env bash
# Installs the Debian packages listed in tools/deps/*.txt that are not installed yet. A line
# "package/command" names a package that is not needed where the command is on the PATH already
# (a tool installed from elsewhere, whose own package may conflict with Debian's).
# Runs apt-get as root, or through sudo when available.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(cat "$here"/deps/*.txt | sed -e 's/#.*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)
missing=()
for pkg in "${wanted[@]}"; do
    if [[ $pkg == */* ]]; then
        command -v "${pkg#*/}" >/dev/null && continue
        pkg=${pkg%%/*}
    fi
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; elif command -v sudo >/dev/null; then sudo="sudo"; else
    echo "Missing packages (${missing[*]}) and no way to become root: install them, then run again." >&2
    exit 1
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
