#!/usr/bin/env bash
# Builds tallyvex and its timing program in build-tallyvex and prints the medians against v2ctl.
#   bench/tallyvex/run.sh [runs]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD_DIR:-$top/build-tallyvex}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tallyvex tallyvex_whole_run_timing -j 3 >/dev/null
"$build/bin/tallyvex_whole_run_timing" "$build/bin/tallyvex" "${1:-50}"
