#!/usr/bin/env bash
# Sidebar click to the new page's first frame, for every sidebar page. Korvel runs under a private Xvfb against
# `korvel-daemon --user` started first, with KORVEL_TRACE_PAGES set: the page column then writes
# "korvel-page <route> first-frame <ms>" once the page it built for a chosen route has drawn and flushed its first
# frame, counted from the moment the route was chosen. The script clicks each row of the sidebar in turn (the
# pointer then rests outside the window) and reads the line the click gave. Prints each click, then one line per
# page (the median of the rounds) and last:
#   worst page <name> <ms> ms (median of <n> rounds), target 50 ms
#
#   benchmarks/Pages/sidebar-click-to-frame.sh [build folder (build/release)]
#   KORVEL_BENCH_SETTLE (1.5 s after each page's frame), KORVEL_BENCH_ROUNDS (3)
#
# Needs Xvfb, xdotool and dbus-daemon (scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
settle=${KORVEL_BENCH_SETTLE:-1.5} rounds=${KORVEL_BENCH_ROUNDS:-3}
. "$root/benchmarks/Pages/session.sh"
check_setup sidebar-click-to-frame
work=$(mktemp -d /tmp/korvel-click-bench.XXXXXX)
cleanup() { stop_session; rm -rf "$work"; }
trap cleanup EXIT

# The sidebar's rows in the window's coordinates (the window opens at its default size at the top left), the
# dashboard last so that every page is reached from another one.
pages=(monitor:Monitor:70:117 optimizer:Optimize:70:188 uninstaller:Uninstaller:70:227 clean:Clean:70:267
       trim:Trim:70:308 storage:Storage:70:378 graphics:Graphics:70:417 cooling:Cooling:70:457
       feedback:Feedback:70:541 settings:Settings:70:582 dashboard:Dashboard:70:77)

click() {  # x y: in the program's window, then the pointer rests outside it
  local window; window=$(xdotool search --onlyvisible --pid "$ppid_" 2>/dev/null | head -n 1)
  [ -n "$window" ] || { echo "the window is gone" >&2; exit 1; }
  xdotool mousemove --window "$window" "$1" "$2" click 1 mousemove 1590 990
}

: >"$work/results"
echo "$rounds rounds, $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$rounds"); do
  start_session "korvel-$round"
  start_daemon "korvel-$round"
  KORVEL_TRACE_PAGES=1 start_program "korvel-$round" "$build/bin/korvel"
  log=$work/korvel-$round/program.log
  sleep 2  # the dashboard's first frame and the start-up work after it
  for page in "${pages[@]}"; do
    IFS=: read -r id name x y <<<"$page"
    seen=$(grep -c "^korvel-page $id first-frame " "$log" || true)
    click "$x" "$y"
    ms=""
    for _ in $(seq 100); do  # the line of this click, for at most 5 s
      ms=$( (grep "^korvel-page $id first-frame " "$log" || true) | sed -n "$((seen + 1))p" | awk '{ print $4 }')
      [ -n "$ms" ] && break
      sleep 0.05
    done
    [ -n "$ms" ] || ms=none
    sleep "$settle"
    printf '%-6s %-12s %8s ms\n' "$round" "$name" "$ms"
    [ "$ms" != none ] && echo "$name $ms" >>"$work/results"
  done
  stop_session
done
for page in "${pages[@]}"; do
  IFS=: read -r _ name _ _ <<<"$page"
  if ! grep -q "^$name " "$work/results"; then printf '%s no frame seen\n' "$name"; continue; fi
  ms=$(awk -v n="$name" '$1 == n { print $2 }' "$work/results" | median)
  printf '%s %.1f ms\n' "$name" "$ms"
  echo "$name $ms" >>"$work/pages"
done
read -r worst worst_ms < <(sort -k2 -g "$work/pages" | tail -n 1)
awk -v n="$worst" -v m="$worst_ms" -v r="$rounds" \
  'BEGIN { printf "worst page %s %.1f ms (median of %d rounds), target 50 ms\n", n, m, r }'
