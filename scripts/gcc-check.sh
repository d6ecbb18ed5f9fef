#!/usr/bin/env bash
# Compiles every translation unit of the project with g++ and warnings as
# errors. The tests and the fuzz targets build with clang; the package build
# compiles the programs' own files with g++ at -O3 and warnings as errors (a
# fuller check than any front end), and this pass gives every other file (the
# tests, their helpers, the benchmarks) g++'s front end, from the compile
# commands of the gcc-check preset, at a fraction of a full compile. Sources
# the build generates (the embedded assets) are data and are left out; the
# fuzz targets need clang's fuzzer and are left to it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset gcc-check >/dev/null
cmake --preset package >/dev/null
commands=build/gcc-check/compile_commands.json
build=$(cd build/gcc-check && pwd)
# The files the package build compiles, from the targets it builds.
packaged=build/gcc-check/packaged-files.txt
targets=$(jq -r '.buildPresets[] | select(.name == "package") | .targets[]' CMakePresets.json)
# shellcheck disable=SC2086 # one target per word
ninja -C build/package -t commands $targets | grep -oE ' -c [^ ]+' | sed 's/^ -c //' >"$packaged"
if [ ! -s "$packaged" ]; then
  echo "gcc-check: no files found in the package build's commands" >&2
  exit 1
fi
select='(reduce ($packaged | split("\n"))[] as $f ({}; .[$f] = true)) as $skip
  | .[] | select(.file | startswith($build) | not) | select($skip[.file] | not)'
count=$(jq --arg build "$build/" --rawfile packaged "$packaged" "[$select] | length" "$commands")
if [ "$count" = 0 ]; then
  echo "gcc-check: no files to compile in $commands" >&2
  exit 1
fi
started=$SECONDS
jq -j --arg build "$build/" --rawfile packaged "$packaged" \
  "$select"' | "cd \(.directory) && \(.command) -fsyntax-only\u0000"' "$commands" |
  xargs -0 -n 1 -P "$(nproc)" sh -c
echo "gcc-check: $count files compiled with g++'s front end in $((SECONDS - started)) s" \
  "($(wc -l <"$packaged") more in the package build)"
