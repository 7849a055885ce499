#!/usr/bin/env bash
# Korvel's processor time second by second, thread by thread, on one page of its sidebar beside
# `korvel-daemon --user`, under a private Xvfb and session bus with fresh settings: which thread spends what, and
# when. Each second it reads every thread's schedstat (nanoseconds) and prints the seconds since the launch, the
# whole program's ms in that second (its living threads', then in brackets the process's own count in clock ticks,
# which holds threads that ended in the second too) and each thread that ran 0.3 ms or more (name/tid=ms), with the thread count,
# the processor time of the children it reaped in that second (which the page benchmarks count as the program's:
# they read its cutime and cstime) and the children running at the end of it (name/pid):
#   t=34 total 21.40 ms (process 20) threads 12: korvel/4711=3.10 KorvelWork/4730=18.02; reaped 0 ms; children: korvel-monitor/4790
#
#   benchmarks/Pages/threads-over-time.sh [build folder (build/release)]
#   KORVEL_BENCH_PAGE (Monitor), KORVEL_BENCH_SAMPLE (90 s)
#   KORVEL_BENCH_HOLD: a file; while it exists after the sample the session stays up (for a profiler)
#   KORVEL_BENCH_PID: a running Korvel to follow instead (another benchmark's), no session of its own; the seconds
#   then count from when the process started
#
# Needs Xvfb, xdotool and dbus-daemon (scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
page=${KORVEL_BENCH_PAGE:-Monitor} sample=${KORVEL_BENCH_SAMPLE:-90} hold=${KORVEL_BENCH_HOLD:-}
. "$root/benchmarks/Pages/session.sh"
for program in "$build/bin/korvel" "$build/bin/korvel-daemon"; do
  [ -x "$program" ] || { echo "no $program: cmake --build --preset release --target korvel KorvelDaemon" >&2; exit 1; }
done
declare -A row=([Dashboard]=77 [Monitor]=117 [Optimize]=188 [Uninstaller]=227 [Clean]=267 [Trim]=308 [Storage]=378
                [Graphics]=417 [Cooling]=457 [Feedback]=541 [Settings]=582)
[ -n "${row[$page]:-}" ] || { echo "no page $page (pages: ${!row[*]})" >&2; exit 1; }
work=$(mktemp -d /tmp/korvel-threads-time.XXXXXX)
cleanup() { [ -n "${KORVEL_BENCH_PID:-}" ] || stop_session; rm -rf "$work"; }
trap cleanup EXIT

if [ -n "${KORVEL_BENCH_PID:-}" ]; then
  ppid_=$KORVEL_BENCH_PID
  # The process's start in clock ticks after the boot, made seconds since the epoch.
  started=$(sed 's/.*) //' "/proc/$ppid_/stat" | cut -d' ' -f20)
  launched=$(awk -v s="$started" -v hz="$ticks" -v up="$(cut -d' ' -f1 /proc/uptime)" -v now="$(date +%s.%N)" \
    'BEGIN { printf "%.3f", now - up + s / hz }')
  echo "korvel $ppid_ (followed)"
else
  start_session trace
  start_daemon trace
  start_program trace "$build/bin/korvel"
  launched=$(date +%s.%N)
  echo "korvel $ppid_, daemon $dpid, X server $xpid"
  sleep 1
  window=$(xdotool search --onlyvisible --pid "$ppid_" 2>/dev/null | head -n 1)
  xdotool mousemove --window "$window" 70 "${row[$page]}" click 1 mousemove 1590 990
fi

# "tid name ns" for every thread, a line each.
threads() { local t a; for t in /proc/$ppid_/task/*; do a=0; { read -r a _ <"$t/schedstat"; } 2>/dev/null || continue
  echo "${t##*/} $(tr ' ' '_' <"$t/comm" 2>/dev/null) $a"; done; }
# The process's utime + stime (its ended threads too) and its reaped children's cutime + cstime, in clock ticks.
reaped() { local rest; rest=$(sed 's/.*) //' "/proc/$ppid_/stat") || return 1; set -- $rest; echo $(( ${14} + ${15} )); }
process() { local rest; rest=$(sed 's/.*) //' "/proc/$ppid_/stat") || return 1; set -- $rest; echo $(( ${12} + ${13} )); }
children() { local c; for c in $(cat /proc/"$ppid_"/task/*/children 2>/dev/null); do
  printf ' %s/%s' "$(cat /proc/"$c"/comm 2>/dev/null)" "$c"; done; }
threads >"$work/before"; r0=$(reaped) q0=$(process)
for _ in $(seq "$sample"); do
  sleep 1
  [ -d "/proc/$ppid_" ] || break
  threads >"$work/after"; r1=$(reaped) q1=$(process) || break
  awk -v t="$(awk -v a="$launched" -v b="$(date +%s.%N)" 'BEGIN { printf "%.0f", b - a }')" -v r="$(( (r1 - r0) * 1000 / ticks ))" \
      -v q="$(( (q1 - q0) * 1000 / ticks ))" \
      -v c="$(children)" '
    NR == FNR { was[$1] = $3; next }
    { d = ($3 - ($1 in was ? was[$1] : 0)) / 1e6; total += d; n++; if (d >= 0.3) line = line sprintf(" %s/%s=%.2f", $2, $1, d) }
    END { printf "t=%s total %.2f ms (process %d) threads %d:%s; reaped %d ms; children:%s\n", t, total, q, n, line, r, c }' "$work/before" "$work/after"
  mv "$work/after" "$work/before"; r0=$r1 q0=$q1
done
if [ -n "$hold" ]; then while [ -e "$hold" ]; do sleep 1; done; fi
