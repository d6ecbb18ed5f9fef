#!/usr/bin/env bash
# Starts the program from the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./build/release/app/kolta-platform-demo "$@"
