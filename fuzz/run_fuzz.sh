#!/usr/bin/env bash
# run_fuzz.sh <fuzzer> <seed corpus> <work dir> <seconds>
# Runs a libFuzzer target for the given time on a fresh copy of the seed
# corpus; a crash input is left in the work dir and fails the run.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
rm -rf "$work"
mkdir -p "$work/corpus"
cp "$seeds"/* "$work/corpus/"
exec "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/corpus"
