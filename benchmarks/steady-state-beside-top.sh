#!/usr/bin/env bash
# The daemon's steady state beside top and htop, measured in one window: korvel-daemon --user serving a
# subscription to every statistic and service once a second (the KorvelDaemonSteadyState benchmark), while
# `top -b -d 1` and `htop -d 10` (a refresh a second, in a pseudo-terminal) run over the same processes.
# Prints each program's processor time per second and resident memory over the window.
#
#   benchmarks/steady-state-beside-top.sh [build folder (build/bench)] [window in seconds (30)]
#
# top and htop start with the window, so their first frame is part of it; the daemon is measured from its
# first regular batch on.
set -euo pipefail

build=${1:-build/bench}
window=${2:-30}
bench="$build/benchmarks/KorvelDaemonSteadyState"
[ -x "$bench" ] || { echo "no $bench: cmake --build --preset bench --target KorvelDaemonSteadyState" >&2; exit 1; }
command -v top >/dev/null || { echo "top is missing (procps)" >&2; exit 1; }
command -v htop >/dev/null || { echo "htop is missing: scripts/setup installs it" >&2; exit 1; }
command -v script >/dev/null || { echo "script is missing (bsdutils)" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
# utime + stime of a process in clock ticks; the command name may hold blanks, so fields count from the ')'.
cpu_ticks() { local rest; rest=$(sed 's/.*) //' "/proc/$1/stat") || return 1; set -- $rest; echo $(( ${12} + ${13} )); }
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

children=()
log=$(mktemp /tmp/korvel-steady-XXXXXX.txt)
daemon=""
cleanup() {
  # top, htop and, when the run is cut short, the benchmark and the daemon it started
  for pid in "${children[@]}" $daemon; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -f "$log"
}
trap cleanup EXIT

# The benchmark serves window + 5 batches: room for start-up and the end of the window.
KORVEL_STEADY_BATCHES=$((window + 5)) "$bench" --benchmark_counters_tabular=true >"$log" 2>&1 &
bench_pid=$!
children+=("$bench_pid")

for _ in $(seq 100); do
  daemon=$(pgrep -P "$bench_pid" || true)
  [ -n "$daemon" ] && break
  sleep 0.1
done
[ -n "$daemon" ] || { echo "the benchmark did not start korvel-daemon" >&2; cat "$log" >&2; exit 1; }
sleep 3  # the subscription and its first batches

top -b -d 1 >/dev/null 2>&1 &
top_pid=$!
children+=("$top_pid")
TERM=xterm script -qfc "stty cols 160 rows 50; htop -d 10" /dev/null </dev/null >/dev/null 2>&1 &
script_pid=$!
children+=("$script_pid")
htop_pid=""
for _ in $(seq 50); do
  shell=$(pgrep -P "$script_pid" || true)
  [ -n "$shell" ] && htop_pid=$(pgrep -P "$shell" || true)
  # script may start htop through a shell or directly
  [ -z "$htop_pid" ] && [ -n "$shell" ] && [ "$(cat "/proc/$shell/comm" 2>/dev/null)" = htop ] && htop_pid=$shell
  [ -n "$htop_pid" ] && break
  sleep 0.1
done
[ -n "$htop_pid" ] || { echo "htop did not start" >&2; exit 1; }

daemon_start=$(cpu_ticks "$daemon")
sleep "$window"
daemon_used=$(( $(cpu_ticks "$daemon") - daemon_start ))
top_used=$(cpu_ticks "$top_pid")
htop_used=$(cpu_ticks "$htop_pid")
daemon_rss=$(resident_kb "$daemon")
top_rss=$(resident_kb "$top_pid")
htop_rss=$(resident_kb "$htop_pid")
processes=$(ls /proc | grep -c '^[0-9]')
kill "$top_pid" "$script_pid" 2>/dev/null || true
# The benchmark ends its daemon and removes its runtime folder once its batches are served.
wait "$bench_pid" || { echo "the benchmark failed:" >&2; cat "$log" >&2; }
children=()
daemon=""

printf 'window %s s, %s processes, %s clock ticks per second\n' "$window" "$processes" "$ticks"
printf '%-16s %14s %14s\n' program "cpu ms per s" "resident MB"
for row in "korvel-daemon $daemon_used $daemon_rss" "top $top_used $top_rss" "htop $htop_used $htop_rss"; do
  set -- $row
  awk -v name="$1" -v used="$2" -v rss="$3" -v window="$window" -v ticks="$ticks" \
    'BEGIN { printf "%-16s %14.2f %14.1f\n", name, used * 1000 / ticks / window, rss / 1024 }'
done
