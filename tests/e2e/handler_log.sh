# Helpers of the end-to-end scripts that read the recording handler's log ($log), sourced.

# Ends the test with a message and what the handler received so far.
fail() { echo "FAIL: $*" >&2; echo "--- handler log:" >&2; cat "$log" >&2; exit 1; }

# Waits until the handler log holds $1 lines (handlers run detached, so they take a moment),
# for at most $2 tenths of a second (default 100).
wait_log_lines() {
    for _ in $(seq "${2:-100}"); do
        [ "$(wc -l < "$log")" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "expected $1 opened paths, got $(wc -l < "$log")"
}
