#!/usr/bin/env bash
# The client connected and idle: starts a signed-in client with a chosen server (a local listener) under
# Xvfb against the dev backend, presses the connect button, holds the connection idle and reports the CPU
# time of the client, of its short-lived children (the statistics reader runs every second) and of the
# core, as a share of one core, and the client's resident memory.
# usage: connected_idle.sh <application folder> [seconds]   (the build's backend must be the dev backend)
set -euo pipefail
seconds=${2:-60}
. "$(dirname "${BASH_SOURCE[0]}")/session.sh"
bench_session_begin "$1"
bench_start_dev_backend || exit 2
# The demo account has already said "don't show again" to the backend's notice, so nothing covers the
# connect button.
python3 -c 'import sys, urllib.request; urllib.request.urlopen("http://127.0.0.1:%s//api_post.php" % sys.argv[1],
    b"method=notification&username=demo").read()' "$backend_port"

bench_start_display

# The chosen server: a listener that accepts and holds connections, as a reachable server would.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(64)
print(s.getsockname()[1], flush=True)
held = []
while True:
    held.append(s.accept()[0])
' >"$work/listener" &
pids+=($!)
until [ -s "$work/listener" ]; do sleep 0.1; done
port=$(head -1 "$work/listener")

home="$work/home"
mkdir -p "$home/Documents"
HOME="$home" XDG_RUNTIME_DIR="$home" "$bin/seed_store" demo demo1234 "trojan://bench@127.0.0.1:$port?security=tls&sni=bench.example#bench"
HOME="$home" XDG_RUNTIME_DIR="$home" QT_LOGGING_RULES="zelvan.startup.info=true" "$bin/zelvan" >"$work/client.out" 2>"$work/client.err" &
client=$!
pids+=($client)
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
    import -window root "${TMPDIR:-/tmp}/connected_idle_failed.png" 2>/dev/null || true
    exit 1
fi
sleep 5 # the first samples and the public-IP lookup settle

ticks() { awk '{ print $14 + $15 + $16 + $17 }' "/proc/$1/stat"; } # own and reaped children's CPU
own() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
c0=$(own "$client"); a0=$(ticks "$client"); x0=$(ticks "$core"); t0=$(date +%s%N)
sleep "$seconds"
c1=$(own "$client"); a1=$(ticks "$client"); x1=$(ticks "$core"); t1=$(date +%s%N)
rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$client/status")
wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print (b - a) / 1e9 }')
pct() { awk -v t="$1" -v hz="$hz" -v w="$wall" 'BEGIN { printf "%.2f", 100 * t / hz / w }'; }
echo "connected and idle for ${wall}s:"
echo "  client alone:                 $(pct $((c1 - c0))) % of one core"
echo "  client and reaped children:   $(pct $((a1 - a0))) % (the statistics reader runs every second)"
echo "  core (xray stand-in):         $(pct $((x1 - x0))) %"
echo "  client, children and core:    $(pct $((a1 - a0 + x1 - x0))) %"
echo "  client resident memory:       $rss MB"
