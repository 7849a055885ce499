#!/usr/bin/env bash
# Start-up and steady-state cost of Korvel's window, in alternating runs beside a plain Qt Widgets window and beside
# stacer (installed from Debian when missing). Each program runs under a private Xvfb and session bus with fresh
# settings (benchmarks/Pages/session.sh); Korvel runs against `korvel-daemon --user` started first.
#
# Start-up is watched from outside by korvel-window-probe, started before the program: from exec to its window
# being mapped and viewable ("to window"), to the window's first frame ("first frame": the first grab of its
# contents that is not one flat colour), and to its settled frame ("settled": the first grab after the last change
# between consecutive grabs of more than 1.5 % of the window; for Korvel's dashboard, its last card filled with its
# first figures: each card's filling changes 1.8-2.6 %, a tick of its live figures about 1 %). Then, once the probe has watched for 4 s, the script clicks the Monitor row of Korvel's sidebar
# (Korvel opens on its Dashboard) and moves the pointer off the window; after the settling time it reads the
# resident memory and the processor time per second over the sample, of the program and of the X server, each with
# the children it has reaped. Korvel's cost on the Monitor page counts the daemon and the X server, stacer's (its
# dashboard) the X server. The time of a process is its threads' from schedstat (nanoseconds), thread by thread
# over the sample (a thread born in it counts whole; one that ended in it loses what it ran in it, as nothing keeps
# a thread's count once it is gone), and the reaped children's cutime + cstime (clock ticks: the kernel keeps no
# finer count of them), so that a figure near a ratio's bound is not decided by a tick. Prints each run, then the medians; the last line holds "start-up ratio <r> (mapped),
# <r> (first frame)" (Korvel against the plain window), "settled <k> s beside stacer's <s> s (ratio <r>)" and
# "ratio <r>, <n> MB" (Korvel with its daemon and X against stacer and X on the Monitor page; Korvel's memory).
#   benchmarks/Shell/startup-beside-peers.sh [BUILD_DIR (build/ci)]     (needs xvfb, xdotool, dbus-daemon)
#   KORVEL_BENCH_SETTLE (30 s), KORVEL_BENCH_SAMPLE (10 s), KORVEL_BENCH_ROUNDS (3), KORVEL_BENCH_WATCH (4000 ms)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/ci}" && pwd)
settle=${KORVEL_BENCH_SETTLE:-30} sample=${KORVEL_BENCH_SAMPLE:-10} rounds=${KORVEL_BENCH_ROUNDS:-3}
watch=${KORVEL_BENCH_WATCH:-4000}
. "$root/benchmarks/Pages/session.sh"
check_setup startup-beside-peers
probe=$build/benchmarks/korvel-window-probe plain=$build/benchmarks/korvel-plain-qt-window
for program in "$probe" "$plain"; do
  [ -x "$program" ] || { echo "no $program: cmake --build <preset> --target korvel-window-probe korvel-plain-qt-window" >&2; exit 1; }
done
work=$(mktemp -d /tmp/korvel-startup-bench.XXXXXX)
cleanup() { stop_session; rm -rf "$work"; }
trap cleanup EXIT

now_ms() { date +%s%3N; }

# The sidebar's second row, Monitor, in the window's coordinates; the pointer then rests outside the window.
open_monitor_page() {
  local window; window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
  [ -n "$window" ] || return 0
  xdotool mousemove --window "$window" 76 117 click 1 mousemove 1590 990
}

measure() {  # name, with daemon (0/1), what to do once shown ("" or a function taking the pid), command...
  local name=$1 with_daemon=$2 once_shown=$3; shift 3
  local dir=$work/$name-$round
  start_session "$name-$round"
  [ "$with_daemon" = 1 ] && start_daemon "$name-$round"
  # The probe connects to the display first, then learns the program's pid and exec time.
  mkfifo "$dir/probe.in"
  "$probe" "$watch" <"$dir/probe.in" >"$dir/probe.out" 2>&1 &
  local probe_pid=$!
  exec 4>"$dir/probe.in"
  for _ in $(seq 200); do grep -q '^ready' "$dir/probe.out" 2>/dev/null && break; sleep 0.05; done
  local start; start=$(now_ms)
  "$@" >"$dir/program.log" 2>&1 & ppid_=$!
  echo "$ppid_ $start" >&4
  exec 4>&-
  wait "$probe_pid" || true
  local mapped first settled
  read -r _ mapped _ first _ settled _ < <(grep '^mapped' "$dir/probe.out" || echo "mapped none first none settled none")
  if [ "$mapped" = none ] || [ "$first" = none ]; then
    printf '%-6s %-18s %s\n' "$round" "$name" "no window or no frame (see $dir)"
    stop_session
    return
  fi
  if [ -n "$once_shown" ]; then "$once_shown" "$ppid_"; fi
  sleep "$settle"
  local rss; rss=$(awk '/^VmRSS/ {print $2}' "/proc/$ppid_/status")
  local p d=0 x
  cpu_times "$ppid_" >"$dir/program.0"; cpu_times "$xpid" >"$dir/server.0"
  [ "$dpid" != 0 ] && cpu_times "$dpid" >"$dir/daemon.0"
  sleep "$sample"
  cpu_times "$ppid_" >"$dir/program.1"; cpu_times "$xpid" >"$dir/server.1"
  [ "$dpid" != 0 ] && cpu_times "$dpid" >"$dir/daemon.1"
  p=$(cpu_spent "$dir/program.0" "$dir/program.1"); x=$(cpu_spent "$dir/server.0" "$dir/server.1")
  [ "$dpid" != 0 ] && d=$(cpu_spent "$dir/daemon.0" "$dir/daemon.1")
  awk -v n="$name" -v r="$round" -v s="$mapped" -v f="$first" -v t="$settled" -v m="$rss" -v p="$p" \
      -v d="$d" -v x="$x" -v w="$sample" \
    'BEGIN { own = p / 1e6 / w; daemon = d / 1e6 / w; xs = x / 1e6 / w
             printf "%-6s %-16s %7.3f s %7.3f s %7.3f s %7.1f MB %7.2f ms/s %7.2f ms/s %7.2f ms/s %7.2f ms/s\n", r, n,
                    s / 1000, f / 1000, t / 1000, m / 1024, own, daemon, xs, own + daemon + xs
             printf "%s %.3f %.1f %.2f %.3f %.3f\n", n, s / 1000, m / 1024, own + daemon + xs, f / 1000, t / 1000 > "/dev/stderr" }' \
    2>>"$work/results"
  stop_session
}

: >"$work/results"
echo "$rounds rounds, settle ${settle} s, sample ${sample} s, $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %-16s %9s %9s %9s %10s %12s %12s %12s %12s\n' round program "to window" "first" "settled" "RSS" \
  "own CPU" "daemon" "X server" "total"
for round in $(seq "$rounds"); do
  measure korvel 1 open_monitor_page "$build/bin/korvel"
  measure plain-qt-window 0 "" "$plain"
  measure stacer 0 "" stacer
done
column() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/results" | median; }
korvel_start=$(column korvel 2) plain_start=$(column plain-qt-window 2)
korvel_first=$(column korvel 5) plain_first=$(column plain-qt-window 5)
korvel_settled=$(column korvel 6) stacer_settled=$(column stacer 6)
korvel_mb=$(column korvel 3) korvel_cpu=$(column korvel 4) stacer_cpu=$(column stacer 4)
printf 'medians: korvel %s s to window, %s s first frame, %s s settled, %s MB, %s ms/s; plain window %s s, %s s; stacer %s s settled, %s ms/s\n' \
  "$korvel_start" "$korvel_first" "$korvel_settled" "$korvel_mb" "$korvel_cpu" "$plain_start" "$plain_first" \
  "$stacer_settled" "$stacer_cpu"
awk -v k="$korvel_start" -v p="$plain_start" -v kf="$korvel_first" -v pf="$plain_first" -v ks="$korvel_settled" \
    -v ss="$stacer_settled" -v c="$korvel_cpu" -v s="$stacer_cpu" -v m="$korvel_mb" \
  'BEGIN { printf "korvel against a plain Qt window: start-up ratio %.2f (mapped), %.2f (first frame); settled %.3f s beside stacer'"'"'s %.3f s (ratio %.2f); on its Monitor page with its daemon and X against stacer and X: ratio %s, %.1f MB\n",
                  (p > 0 ? k / p : 0), (pf > 0 ? kf / pf : 0), ks, ss, (ss > 0 ? ks / ss : 0),
                  (s > 0 ? sprintf("%.2f", c / s) : "none (no stacer)"), m }'
