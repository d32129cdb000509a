#!/usr/bin/env bash
# Builds tallyvex in its shipped form and in the forms one option away, with the timing program, and prints
# the medians of all of them against v2ctl, in the same interleaved rounds.
#   bench/tallyvex/run.sh [runs]
#     tallyvex                 the direct connection and the single-worker event engine (shipped on Linux)
#     tallyvex portable        gRPC's own channel connects, as on Windows
#     tallyvex builtin-engine  the direct connection with gRPC's own event engine
#     tallyvex portable+builtin-engine
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD_DIR:-$top/build-tallyvex}
pure=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVAN_PURE_ONLY=ON)
cmake -S "$top" -B "$build" "${pure[@]}" >/dev/null
cmake --build "$build" --target tallyvex tallyvex_whole_run_timing -j 3 >/dev/null
others=()
variant() { # name, then CMake options
    local name=$1; shift
    cmake -S "$top" -B "$build-$name" "${pure[@]}" -DZELVAN_BUILD_TESTS=OFF -DZELVAN_BUILD_BENCH=OFF "$@" >/dev/null
    cmake --build "$build-$name" --target tallyvex -j 3 >/dev/null
    others+=("$name=$build-$name/bin/tallyvex")
}
variant portable -DTALLYVEX_PORTABLE_CHANNEL=ON
variant builtin-engine -DTALLYVEX_SINGLE_WORKER_ENGINE=OFF
variant portable+builtin-engine -DTALLYVEX_PORTABLE_CHANNEL=ON -DTALLYVEX_SINGLE_WORKER_ENGINE=OFF
"$build/bin/tallyvex_whole_run_timing" "$build/bin/tallyvex" "${1:-50}" "${others[@]}"
