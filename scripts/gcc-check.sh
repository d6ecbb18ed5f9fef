#!/usr/bin/env bash
# Compiles every translation unit of the project with g++ and warnings as
# errors, front end only, from the compile commands of the gcc-check preset.
# The tests and the fuzz targets build with clang; this pass gives every file
# but the fuzz targets g++'s view as well, at a fraction of a full compile.
# (The release build is not made with warnings as errors: at -O3 GCC 12
# reports array bounds inside RapidJSON's headers that are not there.)
# Sources the build generates (the embedded assets) are data and are left
# out.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset gcc-check >/dev/null
commands=build/gcc-check/compile_commands.json
build=$(cd build/gcc-check && pwd)
select='.[] | select(.file | startswith($build) | not)'
count=$(jq --arg build "$build/" "[$select] | length" "$commands")
if [ "$count" = 0 ]; then
  echo "gcc-check: no files to compile in $commands" >&2
  exit 1
fi
started=$SECONDS
jq -j --arg build "$build/" "$select"' | "cd \(.directory) && \(.command) -fsyntax-only\u0000"' \
  "$commands" | xargs -0 -n 1 -P "$(nproc)" sh -c
echo "gcc-check: $count files compiled with g++'s front end in $((SECONDS - started)) s"
