#!/usr/bin/env bash
# One korvel-monitor per display of one session bus, against korvel-daemon in user mode, under two private X
# servers with folders of the run's own:
#   monitor-displays-end-to-end.sh KORVEL-MONITOR KORVEL-DAEMON
# A second start on the display of a running monitor asks that one to show itself and ends with status 0 (both
# logs say so); a start on the other display runs on its own. `korvel-monitor --quit` on a display ends the monitor
# of that display, waits for it alone and ends with status 0, while the other display's monitor keeps running.
# Exits 77 (skipped) when a tool it needs is missing. Every wait is generous.
set -euo pipefail
monitor=$1 daemon=$2
for tool in Xvfb xwininfo dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
source "$(dirname "$0")/session.sh"
session_begin monitor-displays

session_bus "$work/bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
session_folders
session_daemon "$daemon"
export QT_QPA_PLATFORM=xcb

session_xvfb 1024x700
first_display=$DISPLAY
session_xvfb 1024x700
other_display=$DISPLAY

# start LABEL DISPLAY: a monitor on that display, its log copied to $work/LABEL.log; its pid in $started.
start() {
  session_log "$1" "$work/$1.log"
  DISPLAY=$2 KORVEL_MONITOR_LOG_FILE="$work/$1.log" "$monitor" --appearance light >"$work/$1.out" 2>&1 &
  started=$!
  pids+=($started)
  waitfor $patience grep -q "KorvelMonitor launched" "$work/$1.log" || fail "the $1 monitor did not launch"
}
running() { kill -0 "$1" 2>/dev/null && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat"; }

start first "$first_display"
first=$started

# A second start on the same display hands over to the first and ends.
session_log second "$work/second.log"
status=0
DISPLAY=$first_display KORVEL_MONITOR_LOG_FILE="$work/second.log" timeout $patience "$monitor" --appearance light \
  >"$work/second.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second start on the first display ended with status $status, not 0"
grep -q "KorvelMonitor already runs on this display; it was asked to show itself." "$work/second.log" ||
  fail "the second start does not say that it handed over"
! grep -q "show itself failed" "$work/second.log" || fail "the running monitor did not answer the second start"
waitfor $patience grep -q "Another start asked KorvelMonitor to show itself." "$work/first.log" ||
  fail "the first monitor does not say that it was asked to show itself"
running "$first" || fail "the first monitor ended when a second start handed over to it"

# The other display's monitor runs on its own.
start other "$other_display"
other=$started
! grep -q "already runs" "$work/other.log" || fail "the other display's monitor handed over instead of running"
running "$first" || fail "the first monitor ended when the other display's monitor started"

# The quit request on the other display ends that display's monitor, and only that one.
status=0
DISPLAY=$other_display timeout $patience "$monitor" --quit >"$work/quit-other.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/quit-other.log"; fail "the quit request on the other display ended with status $status"; }
waitfor $patience bash -c "! kill -0 $other" || fail "the other display's monitor did not quit"
status=0
wait "$other" || status=$?
[ "$status" -eq 0 ] || fail "the other display's monitor ended with status $status"
running "$first" || fail "the quit request on the other display ended the first display's monitor"

status=0
DISPLAY=$first_display timeout $patience "$monitor" --quit >"$work/quit-first.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/quit-first.log"; fail "the quit request on the first display ended with status $status"; }
waitfor $patience bash -c "! kill -0 $first" || fail "the first display's monitor did not quit"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "the first display's monitor ended with status $status"
if grep -qE "ERROR: [A-Za-z]+Sanitizer|runtime error:" "$work"/*.out; then
  cat "$work"/*.out
  fail "a sanitizer reported a fault"
fi
echo "end to end: one monitor per display; a second start handed over; each display's quit ended its own monitor"
