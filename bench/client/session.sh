# Shared by the client benchmarks (sourced): a work folder and everything the script starts, which ends
# with the script, a display of our own, and the dev backend on the port the build's backend address names.
#   bench_session_begin <application folder>   sets bin, work; ends every process the script started on exit
#   bench_require <program>...                 fails with a hint when a program is missing
#   bench_sleep <seconds>                      a wait that an interrupt ends at once
#   bench_start_display                        an Xvfb of our own as DISPLAY
#   bench_start_dev_backend                    sets backend_port; fails when the build's backend is not local

bench_session_begin() {
    bin=$(cd "$1" && pwd)
    work=$(mktemp -d)
    trap bench_session_end EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# The shell runs its traps only between commands: a plain sleep in the foreground would hold off the
# clean-up of an interrupted run until it ended.
bench_sleep() {
    sleep "$1" &
    wait $!
}

bench_require() {
    local program
    for program in "$@"; do
        if ! command -v "$program" >/dev/null; then
            echo "$(basename "$0"): $program is missing; scripts/setup.sh --bench installs it" >&2
            exit 2
        fi
    done
}

# Every process below this script, children of children included: the client's core outlives the client
# it belongs to, so the whole tree is taken before anything is ended.
bench_descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        echo "$child"
        bench_descendants "$child"
    done
}

bench_session_end() {
    local status=$?
    local started pid
    started=$(bench_descendants $$)
    if [ -n "$started" ]; then
        # shellcheck disable=SC2086
        kill $started 2>/dev/null || true
        for _ in $(seq 1 50); do
            pid=
            for pid in $started; do kill -0 "$pid" 2>/dev/null && break; pid=; done
            [ -z "$pid" ] && break
            sleep 0.1
        done
        # shellcheck disable=SC2086
        kill -KILL $started 2>/dev/null || true
    fi
    rm -rf "$work"
    exit "$status"
}

bench_start_display() {
    # -displayfd picks a free number.
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    read -r -u "$displayfd" display
    export DISPLAY=":$display"
}

bench_start_dev_backend() {
    local backend
    backend=$(sed -n 's/.*kBackendBaseUrl = "\(.*\)";/\1/p' "$bin/../generated/build_settings.h" 2>/dev/null || true)
    if ! [[ $backend =~ ^http://127\.0\.0\.1:([0-9]+)$ ]]; then
        echo "$(basename "$0"): the build's backend is $backend, not the dev backend" >&2
        return 1
    fi
    backend_port=${BASH_REMATCH[1]}
    "$bin/dev-backend" --port "$backend_port" >"$work/backend.log" 2>&1 &
    local backend_pid=$!
    # Another backend on that port would answer in its place: wait for ours to listen, or fail.
    until grep -q "listening" "$work/backend.log"; do
        if ! kill -0 "$backend_pid" 2>/dev/null; then
            echo "$(basename "$0"): the dev backend did not start: $(cat "$work/backend.log")" >&2
            return 1
        fi
        sleep 0.1
    done
}
