#!/usr/bin/env bash
# Starts the game from the release build. With no server given, the client
# starts the bundled kolta-server on loopback for solo play against bots.
set -euo pipefail
cd "$(dirname "$0")/.."
exec ./build/release/app/kolta-client "$@"
