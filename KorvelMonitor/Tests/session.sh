# What the monitor's end-to-end scripts share, sourced by them after `set -euo pipefail`:
#   source "$(dirname "$0")/session.sh"
#   session_begin NAME             # $work, a scratch folder; at the end what the run started is ended and $work removed
#   session_folders                # runtime, data, settings and home folders of the run's own (set before any bus:
#                                  # what a bus starts on demand reads them too)
#   session_xvfb WIDTHxHEIGHT      # a private X server ($xserver), DISPLAY
#   session_bus FILE               # a private session bus, its address in FILE
#   session_daemon DAEMON          # korvel-daemon in user mode, ready
#   session_log LABEL FILE         # a log whose end is shown when the run fails
# Each script may define its own `fail` (with its case in the message). Every wait is generous: the machine may be
# loaded.

patience=90
pids=()          # what the run started, ended last first at the clean-up
session_logs=()

fail() { echo "FAILED: $*" >&2; exit 1; }

# waitfor SECONDS COMMAND...: runs the command every 0.2 s until it succeeds, for SECONDS of wall-clock time (a
# loaded machine makes each try slower, not the patience shorter or longer).
waitfor() {
  local deadline=$(( SECONDS + $1 )); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

session_log() { session_logs+=("$1=$2"); }

session_cleanup() {
  local status=$? i pid entry
  for (( i=${#pids[@]}-1; i>=0; i-- )); do kill "${pids[$i]}" 2>/dev/null || true; done
  # A program that hangs ignores the request (a panel's plugin): what is still there after a while is killed.
  for pid in "${pids[@]}"; do
    waitfor 30 bash -c "! kill -0 $pid" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ $status -ne 0 ]; then
    for entry in "${session_logs[@]}"; do
      echo "--- ${entry%%=*} log"; tail -n 30 "${entry#*=}" 2>/dev/null || true
    done
  fi
  rm -rf "$work"
}

session_begin() {
  work=$(mktemp -d "/tmp/korvel-$1.XXXXXX")
  trap session_cleanup EXIT
}

session_folders() {
  mkdir -m 700 "$work/run" "$work/data" "$work/config" "$work/home"
  export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" HOME="$work/home"
}

# A private X server; it picks a free display itself, so runs side by side never share one. Never reset: a server
# resets when its last client leaves, and a program that connects during the reset is refused (Qt then aborts).
session_xvfb() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 & xserver=$!
  pids+=($xserver)
  waitfor $patience test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
  waitfor $patience xwininfo -root || fail "Xvfb does not answer"
  kill -0 "$xserver" || fail "Xvfb ended"
}

session_bus() {
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$1" >/dev/null 2>&1 & pids+=($!)
  waitfor $patience test -s "$1" || fail "dbus-daemon did not start"
}

session_daemon() {
  session_log daemon "$work/daemon.log"
  "$1" --user --stderr >"$work/daemon.log" 2>&1 & pids+=($!)
  waitfor $patience grep -q "Daemon ready" "$work/daemon.log" || fail "the daemon did not become ready"
}
