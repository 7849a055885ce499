#!/usr/bin/env bash
# How many threads Korvel runs on its dashboard and on its Monitor page, beside `korvel-daemon --user`, under a
# private Xvfb and session bus with fresh settings. After the settling time on each page it counts the entries
# of /proc/<pid>/task and lists the threads by name (how many of each). The last line:
#   threads dashboard <n>, monitor <m>
#
#   benchmarks/Pages/threads-on-pages.sh [build folder (build/release)]
#   KORVEL_BENCH_SETTLE (15 s)
#
# Needs Xvfb, xdotool and dbus-daemon (scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
settle=${KORVEL_BENCH_SETTLE:-15}
. "$root/benchmarks/Pages/session.sh"
for program in "$build/bin/korvel" "$build/bin/korvel-daemon"; do
  [ -x "$program" ] || { echo "no $program: cmake --build --preset release --target korvel KorvelDaemon" >&2; exit 1; }
done
for tool in Xvfb xdotool dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "threads-on-pages: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d /tmp/korvel-threads.XXXXXX)
cleanup() { stop_session; rm -rf "$work"; }
trap cleanup EXIT

count() {  # page name: prints the count, lists the names on stderr
  local n; n=$(ls "/proc/$ppid_/task" | wc -l)
  echo "$1: $n threads" >&2
  cat /proc/"$ppid_"/task/*/comm 2>/dev/null | sort | uniq -c | sort -rn | sed 's/^/  /' >&2
  echo "$n"
}

start_session threads
start_daemon threads
start_program threads "$build/bin/korvel"
sleep "$settle"
dashboard=$(count dashboard)
# The Monitor row of the sidebar, in the window's coordinates (it opens at its default size at the top left).
window=$(xdotool search --onlyvisible --pid "$ppid_" 2>/dev/null | head -n 1)
xdotool mousemove --window "$window" 70 117 click 1 mousemove 1590 990
sleep "$settle"
monitor=$(count monitor)
echo "threads dashboard $dashboard, monitor $monitor"
