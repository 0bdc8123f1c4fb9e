# Helpers of the end-to-end scripts that read the recording handler's log ($log), sourced.

. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

# A failure shows what the handler received so far.
on_fail 'echo "--- handler log:"; cat "$log"'

log_lines_at_least() { [ "$(wc -l < "$log")" -ge "$1" ]; }

# Waits until the handler log holds $1 lines (handlers run detached, so they take a moment),
# for at most $2 tenths of a second (default 100).
wait_log_lines() {
    wait_until "${2:-100}" log_lines_at_least "$1" || fail "expected $1 opened paths, got $(wc -l < "$log")"
}
