#!/usr/bin/env bash
# Every sidebar page of Korvel, each in turn, against Stacer showing its dashboard, in alternating rounds under a
# private Xvfb. Korvel runs against `korvel-daemon --user` started first and opens on its dashboard; the script
# clicks each row of the sidebar, waits the settling time and samples the processor time per second of Korvel, of
# the daemon (each with the children it has reaped) and of the session's X server, which draws what each program
# sends it, and Korvel's resident memory at the end of the sample. The time is the threads' from schedstat, to the
# nanosecond (`cpu_times` of session.sh).
# After the last page it returns to the dashboard and reads Korvel's memory again 30 s later. Stacer is sampled
# the same way on its dashboard, its X server counted alike. Prints each sample, then one line per page (medians of
# the rounds):
#   <page> <a> ms/s (korvel <k> + daemon <d> + X server <x>), ratio <a/s>, <m> MB
# and last:
#   worst page <name> ratio <r>, memory after the tour <n> MB
#
#   benchmarks/Pages/every-page-beside-stacer.sh [build folder (build/release)]
#   KORVEL_BENCH_SETTLE (3 s), KORVEL_BENCH_SAMPLE (20 s), KORVEL_BENCH_ROUNDS (3), KORVEL_BENCH_RETURN (30 s)
#   KORVEL_BENCH_PAGES: the pages to sample, by name and separated by spaces ("Clean Feedback"; all of them
#   unless set); the others are still clicked through, without a sample
#
# Installs stacer from Debian when it is missing (as root, or through sudo). Needs Xvfb, xdotool and dbus-daemon
# (scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
settle=${KORVEL_BENCH_SETTLE:-3} sample=${KORVEL_BENCH_SAMPLE:-20} rounds=${KORVEL_BENCH_ROUNDS:-3}
back=${KORVEL_BENCH_RETURN:-30} only=${KORVEL_BENCH_PAGES:-}
. "$root/benchmarks/Pages/session.sh"
check_setup every-page-beside-stacer
work=$(mktemp -d /tmp/korvel-pages-bench.XXXXXX)
cleanup() { stop_session; rm -rf "$work"; }
trap cleanup EXIT

# The sidebar's rows in the window's coordinates (the window opens at its default size at the top left).
pages=(Dashboard:70:77 Monitor:70:117 Optimize:70:188 Uninstaller:70:227 Clean:70:267 Trim:70:308
       Storage:70:378 Graphics:70:417 Cooling:70:457 Feedback:70:541 Settings:70:582)
sampled() {  # name: whether the page is sampled
  [ -z "$only" ] && return 0
  case " $only " in *" $1 "*) return 0 ;; *) return 1 ;; esac
}
for name in $only; do
  printf '%s\n' "${pages[@]}" | grep -q "^$name:" || { echo "no page $name (pages: ${pages[*]%%:*})" >&2; exit 1; }
done

click() {  # x y: in the program's window, then the pointer rests outside it
  local window; window=$(xdotool search --onlyvisible --pid "$ppid_" 2>/dev/null | head -n 1)
  [ -n "$window" ] || { echo "the window is gone" >&2; exit 1; }
  xdotool mousemove --window "$window" "$1" "$2" click 1 mousemove 1590 990
}

sample_cpu() {  # name round: one line of results
  local p d=0 x at="$work/sample"
  cpu_times "$ppid_" >"$at.p0"; [ "$dpid" != 0 ] && cpu_times "$dpid" >"$at.d0"; cpu_times "$xpid" >"$at.x0"
  sleep "$sample"
  cpu_times "$ppid_" >"$at.p1"; [ "$dpid" != 0 ] && cpu_times "$dpid" >"$at.d1"; cpu_times "$xpid" >"$at.x1"
  p=$(cpu_spent "$at.p0" "$at.p1"); x=$(cpu_spent "$at.x0" "$at.x1"); [ "$dpid" != 0 ] && d=$(cpu_spent "$at.d0" "$at.d1")
  awk -v n="$1" -v r="$2" -v m="$(rss_mb "$ppid_")" -v p="$p" -v d="$d" -v x="$x" -v w="$sample" \
    'BEGIN { own = p / 1e6 / w; daemon = d / 1e6 / w; server = x / 1e6 / w
             printf "%-6s %-12s %10.2f ms/s %10.2f ms/s %10.2f ms/s %10.2f ms/s %10.1f MB\n", r, n, own, daemon, server,
               own + daemon + server, m
             printf "%s %.2f %.2f %.2f %.1f %.2f\n", n, own, daemon, own + daemon + server, m, server > "/dev/stderr" }' \
    2>>"$work/results"
}

measure_stacer() {
  start_session "stacer-$round"
  start_program "stacer-$round" stacer
  sleep "$settle"
  sample_cpu stacer "$round"
  stop_session
}

measure_korvel() {
  start_session "korvel-$round"
  start_daemon "korvel-$round"
  start_program "korvel-$round" "$build/bin/korvel"
  sleep 1  # the first frame of the window's contents
  for page in "${pages[@]}"; do
    IFS=: read -r name x y <<<"$page"
    click "$x" "$y"
    sampled "$name" || { sleep 0.5; continue; }
    sleep "$settle"
    sample_cpu "$name" "$round"
  done
  IFS=: read -r _ x y <<<"${pages[0]}"
  click "$x" "$y"
  sleep "$back"
  echo "after $(rss_mb "$ppid_")" >>"$work/results"
  printf '%-6s %-12s %s MB resident %s s after the return to the dashboard\n' "$round" tour "$(rss_mb "$ppid_")" "$back"
  stop_session
}

: >"$work/results"
echo "$rounds rounds, settle ${settle} s, sample ${sample} s, $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %-12s %15s %15s %15s %15s %13s\n' round page "own CPU" "daemon" "X server" "total" "RSS"
for round in $(seq "$rounds"); do
  if [ $((round % 2)) = 1 ]; then measure_korvel; measure_stacer; else measure_stacer; measure_korvel; fi
done
column() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/results" | median; }
stacer=$(column stacer 4)
for page in "${pages[@]}"; do
  name=${page%%:*}
  sampled "$name" || continue
  awk -v n="$name" -v a="$(column "$name" 4)" -v k="$(column "$name" 2)" -v d="$(column "$name" 3)" -v s="$stacer" \
      -v m="$(column "$name" 5)" -v x="$(column "$name" 6)" \
    'BEGIN { printf "%s %.1f ms/s (korvel %.1f + daemon %.1f + X server %.1f), ratio %.2f, %.1f MB\n", n, a, k, d, x,
               (s > 0 ? a / s : 0), m }'
  echo "$name $(column "$name" 4)" >>"$work/pages"
done
echo "stacer $stacer ms/s (X server $(column stacer 6)), $(column stacer 5) MB"
read -r worst worst_total < <(sort -k2 -g "$work/pages" | tail -n 1)
after=$(awk '$1 == "after" { print $2 }' "$work/results" | median)
awk -v n="$worst" -v a="$worst_total" -v s="$stacer" -v m="$after" \
  'BEGIN { printf "worst page %s ratio %.2f, memory after the tour %.1f MB\n", n, (s > 0 ? a / s : 0), m }'
