#!/usr/bin/env bash
# clang-tidy over the C++ sources changed since the branch point with origin/main (or the whole
# history when there is none), with the checks of .clang-tidy. Needs a configured build folder.
set -euo pipefail
build=${1:-build}
base=$(git merge-base HEAD origin/main 2>/dev/null || git rev-list --max-parents=0 HEAD)
mapfile -t files < <( { git diff --name-only "$base"; git diff --name-only; \
    git ls-files --others --exclude-standard; } | grep -E '^(src|tools)/.*\.cpp$' | sort -u |
    while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ ${#files[@]} -eq 0 ] && { echo "clang-tidy: no changed sources"; exit 0; }
echo "clang-tidy over ${#files[@]} file(s)"
clang-tidy -p "$build" --quiet --warnings-as-errors='*' "${files[@]}" 2>/dev/null
