#!/usr/bin/env bash
# Times the client's start-up as a user meets it: from starting the program under Xvfb to its first shown
# frame, and its resident memory after 10 s idle. A first run shows the sign-in screen; "signed-in" seeds a
# signed-in demo account first, then also times the home screen's first frame after the splash screen
# asks for it (the splash screen's own waits come before that). The dev backend runs on the port the
# build's backend address names, when that address is on 127.0.0.1.
# usage: startup.sh <application folder> [runs] [signed-in]   prints the medians in milliseconds and megabytes
set -euo pipefail
runs=${2:-9}
mode=${3:-first-run}
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"
bench_session_begin "$1"

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

bench_start_display
bench_start_dev_backend || echo "startup: the sign-in screen sends nothing at start" >&2

# Starts the client with a fresh home folder, waits for its first frame; leaves CLIENT_PID and ELAPSED_MS.
start_client() {
    local home="$work/home-$1"
    mkdir -p "$home/Documents"
    if [ "$mode" = signed-in ]; then
        HOME="$home" XDG_RUNTIME_DIR="$home" "$bin/seed_store" demo demo1234
    fi
    local fifo="$work/stderr-$1"
    mkfifo "$fifo"
    local t0 t1 asked line
    local wanted="first frame shown"
    [ "$mode" = signed-in ] && wanted="home screen shown"
    t0=$(date +%s%N)
    HOME="$home" XDG_RUNTIME_DIR="$home" QT_LOGGING_RULES="zelvan.startup.info=true" \
        "$bin/zelvan" 2>"$fifo" >/dev/null &
    CLIENT_PID=$!
    exec {client_err}<"$fifo"
    while IFS= read -r -t 20 -u "$client_err" line; do
        [[ $line == *"home screen asked for"* ]] && asked=$(date +%s%N)
        if [[ $line == *"$wanted"* ]]; then
            t1=$(date +%s%N)
            ELAPSED_MS=$(((t1 - t0) / 1000000))
            HOME_MS=$(((t1 - ${asked:-$t1}) / 1000000))
            # Keep draining so the client never blocks on a full pipe.
            cat <&"$client_err" >/dev/null &
            exec {client_err}<&-
            return 0
        fi
    done
    echo "startup: no first frame within 20 s" >&2
    kill "$CLIENT_PID" 2>/dev/null || true
    return 1
}

stop_client() {
    kill "$CLIENT_PID" 2>/dev/null || true
    wait "$CLIENT_PID" 2>/dev/null || true
}

: >"$work/frames"
: >"$work/home"
for i in $(seq 1 "$runs"); do
    start_client "f$i"
    echo "$ELAPSED_MS" >>"$work/frames"
    echo "$HOME_MS" >>"$work/home"
    stop_client
done

: >"$work/rss"
for i in 1 2 3; do
    start_client "m$i"
    sleep 10
    awk '/^VmRSS:/ { printf "%.1f\n", $2 / 1024 }' "/proc/$CLIENT_PID/status" >>"$work/rss"
    stop_client
done

if [ "$mode" = signed-in ]; then
    echo "signed-in start to the home screen's first frame (ms), median of $runs: $(median <"$work/frames")   [all: $(tr '\n' ' ' <"$work/frames")]"
    echo "home screen asked for to its first frame (ms), median of $runs: $(median <"$work/home")   [all: $(tr '\n' ' ' <"$work/home")]"
else
    echo "first frame (ms), median of $runs: $(median <"$work/frames")   [all: $(tr '\n' ' ' <"$work/frames")]"
fi
echo "resident memory after 10 s idle on the $( [ "$mode" = signed-in ] && echo home || echo sign-in ) screen (MB), median of 3: $(median <"$work/rss")   [all: $(tr '\n' ' ' <"$work/rss")]"
