#!/usr/bin/env bash
# gcc-check.sh [build dir]
# Compiles every translation unit of the project with g++ and warnings as
# errors, front end only. The tests and the fuzz targets build with clang;
# this pass gives every file g++'s view as well, at a fraction of a full
# compile. (The release build is not made with warnings as errors: at -O3
# GCC 12 reports array bounds inside RapidJSON's headers that are not there.)
# Sources the build generates (the embedded assets) are data and are left
# out.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/gcc-check}
cmake --preset gcc-check >/dev/null
build=$(cd "$dir" && pwd)
select='.[] | select(.file | startswith($build) | not)'
count=$(jq --arg build "$build/" "[$select] | length" "$dir/compile_commands.json")
started=$SECONDS
jq -j --arg build "$build/" "$select"' | "cd \(.directory) && \(.command) -fsyntax-only\u0000"' \
  "$dir/compile_commands.json" | xargs -0 -n 1 -P "$(nproc)" sh -c
echo "gcc-check: $count files compiled with g++'s front end in $((SECONDS - started)) s"
