# Shared by the packaging tests (sourced): start the program and wait until it listens for a
# second instance (its socket in XDG_RUNTIME_DIR), and end it with `Destroy`.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_and_wait LOG COMMAND...: runs COMMAND in the background with its output in LOG and waits
# up to 30 s for the socket; sets $pid.
start_and_wait() {
    log=$1
    shift
    "$@" >"$log" 2>&1 &
    pid=$!
    tries=0
    until ls "$XDG_RUNTIME_DIR"/*.socket >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ $tries -gt 300 ] || ! kill -0 $pid 2>/dev/null; then
            kill $pid 2>/dev/null || true
            cat "$log"
            fail "the program did not start up: $*"
        fi
        sleep 0.1
    done
}

# destroy_and_wait COMMAND...: runs `COMMAND Destroy` and waits up to 30 s for $pid to end.
destroy_and_wait() {
    timeout 30 "$@" Destroy || fail "Destroy: $*"
    tries=0
    while kill -0 $pid 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -le 300 ] || { kill $pid; fail "the program did not end on Destroy"; }
        sleep 0.1
    done
}
