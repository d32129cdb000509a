# Shared by the client benchmarks (sourced): a work folder and the background processes that end with the
# script, a display of our own, and the dev backend on the port the build's backend address names.
#   bench_session_begin <application folder>   sets bin, work, pids; cleans up on exit
#   bench_start_display                        an Xvfb of our own as DISPLAY
#   bench_start_dev_backend                    sets backend_port; fails when the build's backend is not local

bench_session_begin() {
    bin=$(cd "$1" && pwd)
    work=$(mktemp -d)
    pids=()
    trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
}

bench_start_display() {
    # -displayfd picks a free number.
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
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
    pids+=($!)
    sleep 0.3
}
