#!/usr/bin/env bash
# Builds the tests and the fuzz targets in one clang build with both
# sanitizers and warnings as errors, builds the Debian packages from the
# release build with g++ and warnings as errors and checks them, passes every
# other file through g++'s front end, then runs every test (each fuzz target
# for 30 or 60 seconds). End-to-end tests need a display, so a private Xvfb
# is started for them and stopped afterwards. The last lines are CTest's
# summary and the run's wall time.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

cmake --preset ci
cmake --build --preset ci
echo "test: the sanitised build took $((SECONDS - started)) s"
# The fuzz targets run only as tests of this build: one that is not
# registered would go unfuzzed without a word.
fuzz_targets=$(ls fuzz/*_fuzz.cpp | wc -l)
fuzz_tests=$(ctest --preset ci -N -L fuzz | grep -c 'Test *#' || true)
if [ "$fuzz_tests" != "$fuzz_targets" ]; then
  echo "test: $fuzz_tests of the $fuzz_targets fuzz targets are registered as tests" >&2
  exit 1
fi

# The packages and their checks, with the time they add to the run.
packages_started=$SECONDS
cmake --workflow --preset package
./scripts/check-packages.sh build/package
echo "test: the packages took $((SECONDS - packages_started)) s to build and check"

./scripts/gcc-check.sh

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      break
    fi
  done
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

status=0
ctest --preset ci "$@" || status=$?
if [ "$status" != 0 ]; then
  # CTest's summary names the failing tests but not why; a shortened report
  # keeps only its tail, so the first error lines of each failure follow it.
  log=build/ci/Testing/Temporary/LastTest.log
  [ -f "$log" ] && grep -E '(ERROR|SUMMARY): |Failure$|^Expected|^  Actual|FAILED' "$log" | head -12 || true
fi
echo "test: $((SECONDS - started)) s of wall time"
exit "$status"
