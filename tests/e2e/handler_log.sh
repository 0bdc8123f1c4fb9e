# Helpers of the end-to-end scripts that read the recording handler's log ($log), sourced.

. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

# Ends the test with a message and what the handler received so far.
fail() { echo "FAIL: $*" >&2; echo "--- handler log:" >&2; cat "$log" >&2; exit 1; }

log_lines_at_least() { [ "$(wc -l < "$log")" -ge "$1" ]; }

# Waits until the handler log holds $1 lines (handlers run detached, so they take a moment),
# for at most $2 tenths of a second (default 100).
wait_log_lines() {
    wait_until "${2:-100}" log_lines_at_least "$1" || fail "expected $1 opened paths, got $(wc -l < "$log")"
}
