#!/usr/bin/env bash
# The client connected and idle: starts a signed-in client with a chosen server (a local listener) under
# Xvfb against the dev backend, presses the connect button and holds the connection idle, first with the
# window shown (the connect button's glow pulsing), then with the window hidden as in the tray.
# Beside the client runs its floor: a bare Qt program that starts the statistics reader once a second, as any
# client must while connected. Starting a process costs machines very differently, so what is judged is the
# client's CPU time above that floor, measured in the same seconds, in points of one core, and the client's
# resident memory; exits 1 when one misses its target. The readers' CPU time and the core's are reported,
# not judged: one reader run a second is fixed, and the core is the stand-in. Ends everything it started,
# the client's core included.
# usage: connected_idle.sh [--perf PREFIX] <application folder> [seconds]
#   (the build's backend must be the dev backend; --perf records the client in each phase with perf, into
#   PREFIX-shown.data and PREFIX-hidden.data, for perf report)
set -euo pipefail

# Targets: the client above its floor, in points (% of one core), and its memory in MB.
max_above_floor_shown=0.5
max_above_floor_hidden=0.15
max_rss=80

perf_prefix=
if [ "${1:-}" = --perf ]; then
    perf_prefix=$(realpath -m "$2")
    shift 2
fi
seconds=${2:-60}
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"
bench_require Xvfb xdotool python3 awk pgrep
[ -n "$perf_prefix" ] && bench_require perf
bench_session_begin "$1"
bench_start_dev_backend || exit 2
# The demo account has already said "don't show again" to the backend's notice, so nothing covers the
# connect button.
python3 -c 'import sys, urllib.request; urllib.request.urlopen("http://127.0.0.1:%s//api_post.php" % sys.argv[1],
    b"method=notification&username=demo").read()' "$backend_port"

bench_start_display

# The chosen server: a listener that accepts and holds connections, as a reachable server would.
python3 -c '
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(64)
print(s.getsockname()[1], flush=True)
held = []
while True:
    held.append(s.accept()[0])
' >"$work/listener" &
until [ -s "$work/listener" ]; do sleep 0.1; done
port=$(head -1 "$work/listener")

home="$work/home"
mkdir -p "$home/Documents"
HOME="$home" XDG_RUNTIME_DIR="$home" "$bin/seed_store" demo demo1234 "trojan://bench@127.0.0.1:$port?security=tls&sni=bench.example#bench"
HOME="$home" XDG_RUNTIME_DIR="$home" QT_LOGGING_RULES="zelvan.startup.info=true" "$bin/zelvan" >"$work/client.out" 2>"$work/client.err" &
client=$!
for _ in $(seq 1 200); do grep -q "home screen shown" "$work/client.err" && break; sleep 0.1; done
grep -q "home screen shown" "$work/client.err" || { echo "connected_idle: no home screen" >&2; exit 1; }
sleep 1

# The connect button sits in the middle of the window, below the app bar: try points down the middle
# until the client has a core.
window=$(xdotool search --sync --pid "$client" | tail -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
core=
for y in 140 170 200 230 110 260; do
    xdotool mousemove --window "$window" $((WIDTH / 2)) "$y" click 1
    for _ in $(seq 1 60); do
        core=$(pgrep -P "$client" -x 'xray|v2ray' || true)
        [ -n "$core" ] && break 2
        sleep 0.1
    done
done
if [ -z "$core" ]; then
    echo "connected_idle: the client did not connect; its last lines:" >&2
    tail -15 "$work/client.err" >&2
    command -v import >/dev/null && import -window root "${TMPDIR:-/tmp}/connected_idle_failed.png" 2>/dev/null
    exit 1
fi
# The pointer leaves the window, as a user's would, so that no hover look stays on the button.
xdotool mousemove 1200 780
# The floor asks the same core as the client's own reader runs do.
"$bin/reader_floor" "$bin/tallyvex" 127.0.0.1:8194 2>"$work/floor.err" &
floor=$!
bench_sleep 5 # the first samples and the public-IP lookup settle
kill -0 "$floor" 2>/dev/null || { echo "connected_idle: the floor did not run: $(cat "$work/floor.err")" >&2; exit 1; }

hz=$(getconf CLK_TCK)
own() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }         # user and system ticks of the process
reaped() { awk '{ print $16 + $17 }' "/proc/$1/stat"; }      # of its children that it has waited for
pct() { awk -v t="$1" -v hz="$hz" -v w="$2" 'BEGIN { printf "%.2f", 100 * t / hz / w }'; }
now() { date +%s%N; }

# Measures one phase of $seconds, named $1; leaves the shares in client_pct, children_pct, floor_pct,
# floor_children_pct, core_pct and above_floor (the client's points above the floor).
measure() {
    local c0 r0 f0 g0 x0 t0 c1 r1 f1 g1 x1 t1 wall recorder=
    if [ -n "$perf_prefix" ]; then
        perf record -g -F 2999 --no-inherit -o "$perf_prefix-$1.data" -p "$client" -- sleep "$seconds" \
            >"$work/perf-$1.log" 2>&1 &
        recorder=$!
    fi
    c0=$(own "$client"); r0=$(reaped "$client"); f0=$(own "$floor"); g0=$(reaped "$floor"); x0=$(own "$core")
    t0=$(now)
    bench_sleep "$seconds"
    c1=$(own "$client"); r1=$(reaped "$client"); f1=$(own "$floor"); g1=$(reaped "$floor"); x1=$(own "$core")
    t1=$(now)
    [ -z "$recorder" ] || wait "$recorder"
    wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print (b - a) / 1e9 }')
    client_pct=$(pct $((c1 - c0)) "$wall")
    children_pct=$(pct $((r1 - r0)) "$wall")
    floor_pct=$(pct $((f1 - f0)) "$wall")
    floor_children_pct=$(pct $((g1 - g0)) "$wall")
    core_pct=$(pct $((x1 - x0)) "$wall")
    above_floor=$(pct $((c1 - c0 - (f1 - f0))) "$wall")
}

missed=0
# Prints one figure with its target, and counts a missed one.
report() { # label value unit comparison target
    local verdict=ok
    awk -v v="$2" -v t="$5" -v op="$4" 'BEGIN { exit !(op == "<" ? v < t : v <= t) }' || { verdict=MISSED; missed=1; }
    printf '  %-30s %6s %-18s target %s %s   %s\n' "$1" "$2" "$3" "$4" "$5" "$verdict"
}

# Prints the figures of one phase with the client's target above the floor.
report_phase() { # target
    report "client above its floor" "$above_floor" "points" "<=" "$1"
    echo "  client                          $client_pct % of one core"
    echo "  floor (bare Qt, reader 1/s)     $floor_pct %"
    echo "  statistics reader, client's     $children_pct %"
    echo "  statistics reader, floor's      $floor_children_pct %"
    echo "  core (xray stand-in, both)      $core_pct %"
}

measure shown
rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$client/status")
echo "connected and idle, window shown, ${seconds} s:"
report_phase "$max_above_floor_shown"
report "client resident memory" "$rss" "MB" "<" "$max_rss"

# Hidden in the tray: the window is no longer mapped, so nothing of it can be seen.
xdotool windowunmap --sync "$window"
bench_sleep 2
measure hidden
echo "connected and idle, window hidden, ${seconds} s:"
report_phase "$max_above_floor_hidden"
exit "$missed"
