#!/usr/bin/env bash
# korvel-monitor ends cleanly as the session ends under it, against korvel-daemon in user mode, under a private X
# server and a private session bus with folders of its own:
#   monitor-ends-end-to-end.sh KORVEL-MONITOR KORVEL-DAEMON display-gone|sigterm
# display-gone: the X server is killed, and Qt (or Xlib) ends the program from inside its event loop with status 1;
# twice, each time under an X server of its own: once the program says it has launched (its first requests to the
# daemon at work) and once its readings stream.
# sigterm: the program is sent SIGTERM while its readings stream, as logind and session managers do at logout; it
# quits with status 0.
# Each time it must end within the patience, and nothing may be used after it was freed: an AddressSanitizer build
# writes its reports into files of their own (log_path), so that a report made as the process ends is kept apart
# from its output, and UBSan's go into the program's log. Files that hold only the summary of the leaks suppressed
# are no fault. Exits 77 (skipped) when a tool it needs is missing. Every wait is generous.
set -euo pipefail
monitor=$1 daemon=$2 ending=$3
case $ending in
  display-gone) expected=1 moments="launched streaming" ;;
  sigterm) expected=0 moments="streaming" ;;
  *) echo "unknown ending $ending" >&2; exit 2 ;;
esac
for tool in Xvfb xdotool xwininfo import compare dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
source "$(dirname "$0")/session.sh"
session_begin monitor-ends
fail() { echo "FAILED ($ending${moment:+, $moment}): $*" >&2; exit 1; }

session_bus "$work/bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
session_folders
session_daemon "$daemon"
session_log monitor "$work/monitor.log"

launched() { grep -qs "KorvelMonitor launched" "$work/monitor-copy.log"; }
strip=""
findstrip() { strip=$(xdotool search --onlyvisible --name '^Status items' | head -n 1); [ -n "$strip" ]; }
changed() {
  import -window "$strip" "$work/strip-now.png"
  local differing
  differing=$(compare -metric AE "$work/strip-first.png" "$work/strip-now.png" null: 2>&1 || true)
  [ "${differing%% *}" != "0" ]
}
ended() { [ ! -e "/proc/$program" ] || grep -q '^[0-9]* (.*) Z' "/proc/$program/stat"; }  # a zombie has ended

for moment in $moments; do
  rm -f "$work/monitor-copy.log" "$work"/sanitizer.*
  session_xvfb 1280x800  # an X server of its own each time

  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$work/sanitizer" QT_QPA_PLATFORM=xcb \
    KORVEL_MONITOR_LOG_FILE="$work/monitor-copy.log" "$monitor" >"$work/monitor.log" 2>&1 & program=$!
  pids+=($program)

  case $moment in
    launched)
      # Looked at often: the first requests are at work only for a moment.
      for _ in $(seq $(( patience * 100 ))); do launched && break; sleep 0.01; done
      launched || fail "the program did not launch" ;;
    streaming)
      waitfor $patience findstrip || fail "no status strip appeared"
      # The window may be found before it can be read.
      waitfor $patience import -window "$strip" "$work/strip-first.png" || fail "the strip cannot be read"
      waitfor $patience changed || fail "the strip's readings did not change" ;;
  esac

  case $ending in
    display-gone) kill "$xserver" ;;
    sigterm) kill -TERM "$program" ;;
  esac
  waitfor $patience ended || fail "korvel-monitor still runs $patience s after the $ending"
  status=0
  wait "$program" || status=$?

  faults=""
  for report in "$work"/sanitizer.*; do
    [ -e "$report" ] && grep -q "ERROR: [A-Za-z]*Sanitizer" "$report" || continue
    cat "$report"  # the whole report
    faults+=" $(basename "$report")"
  done
  if grep -qE "ERROR: [A-Za-z]+Sanitizer|runtime error:" "$work/monitor.log"; then
    cat "$work/monitor.log"
    faults+=" monitor.log"
  fi
  [ -z "$faults" ] || fail "korvel-monitor used what had gone as it ended:$faults"
  [ "$status" -eq "$expected" ] || fail "korvel-monitor ended with status $status after the $ending, not $expected"
  echo "$ending, $moment: korvel-monitor ended with status $status, nothing used after it was freed"
  kill "$xserver" 2>/dev/null || true
  wait "$xserver" 2>/dev/null || true
done
