#!/usr/bin/env bash
# The style gates over the C++ files changed since the branch point with origin/main, or where
# there is none, or it is HEAD itself, since the previous commit (for a merge: against its first
# parent, so the whole merged branch): clang-format must leave the changed files as they are, and
# clang-tidy, with the checks of .clang-tidy, must find nothing in the changed sources. Needs a
# configured build folder (its compile_commands.json).
set -euo pipefail
build=${1:-build}
head=$(git rev-parse HEAD)
base=$(git merge-base HEAD origin/main 2>/dev/null || true)
if [ -z "$base" ] || [ "$base" = "$head" ]; then
    base=$(git rev-parse -q --verify HEAD~1 || git hash-object -t tree /dev/null)
fi

# Changed files of the given pattern that still exist (committed, staged, edited or new).
changed() {
    { git diff --name-only "$base"; git ls-files --others --exclude-standard; } |
        grep -E "$1" | sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done
}

mapfile -t formatted < <(changed '^(src|tests|fuzz|bench|tools)/.*\.(cpp|h)$')
if [ ${#formatted[@]} -gt 0 ]; then
    echo "clang-format over ${#formatted[@]} file(s)"
    clang-format --dry-run --Werror "${formatted[@]}"
fi

mapfile -t sources < <(changed '^(src|tools)/.*\.cpp$')
[ ${#sources[@]} -eq 0 ] && { echo "clang-tidy: no changed sources"; exit 0; }
echo "clang-tidy over ${#sources[@]} file(s)"
printf '%s\n' "${sources[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' 2>/dev/null
