#!/usr/bin/env bash
# The daemon's steady state beside top and htop, measured in one window: korvel-daemon --user serving a
# subscription to every statistic and service once a second (the KorvelDaemonSteadyState benchmark), while
# `top -b -d 1` and `htop -d 10` (a refresh a second, in a pseudo-terminal) run over the same processes.
# Prints each program's processor time per second and resident memory over each window (the daemon's at the
# window's end and its peak inside the window), then the medians of the rounds; the last line is the daemon's ratio
# to top and its resident memory: "ratio <r>, <n> MB, peak <p> MB".
#
#   benchmarks/steady-state-beside-top.sh [build folder (build/bench)] [window in seconds (30)]
#
#   KORVEL_STEADY_ROUNDS   windows to measure, one after the other (3); the medians are reported
#   KORVEL_STEADY_PROCESSES  sleeping processes are added until the machine runs this many (none added by default)
#
# top and htop start with each window, so their first frame is part of it; the daemon is measured from its
# first regular batch on.
set -euo pipefail

build=${1:-build/bench}
window=${2:-30}
rounds=${KORVEL_STEADY_ROUNDS:-3}
wanted_processes=${KORVEL_STEADY_PROCESSES:-0}
bench="$build/benchmarks/KorvelDaemonSteadyState"
[ -x "$bench" ] || { echo "no $bench: cmake --build --preset bench --target KorvelDaemonSteadyState" >&2; exit 1; }
command -v top >/dev/null || { echo "top is missing (procps)" >&2; exit 1; }
command -v htop >/dev/null || { echo "htop is missing: scripts/setup installs it" >&2; exit 1; }
command -v script >/dev/null || { echo "script is missing (bsdutils)" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
# utime + stime of a process in clock ticks; the command name may hold blanks, so fields count from the ')'.
cpu_ticks() { local rest; rest=$(sed 's/.*) //' "/proc/$1/stat") || return 1; set -- $rest; echo $(( ${12} + ${13} )); }
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
# The peak of $1's resident memory since peak_start: the kernel's own high-water mark, reset at the window's start
# (clear_refs 5), so that a peak between two looks counts; where it cannot be reset, the largest of looks every 0.1 s.
peak_start() {
  peak_sampler=""
  if echo 5 2>/dev/null >"/proc/$1/clear_refs"; then return; fi
  ( local most=0 now; while kill -0 "$1" 2>/dev/null; do now=$(resident_kb "$1" 2>/dev/null || echo 0)
      [ "${now:-0}" -gt "$most" ] && { most=$now; echo "$most" >"$peak_file"; }; sleep 0.1; done ) &
  peak_sampler=$!
}
peak_kb() {
  if [ -z "$peak_sampler" ]; then awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; return; fi
  kill "$peak_sampler" 2>/dev/null || true; wait "$peak_sampler" 2>/dev/null || true; cat "$peak_file"
}
process_count() { ls /proc | grep -c '^[0-9]'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

children=()
sleepers=()
log=$(mktemp /tmp/korvel-steady-XXXXXX.txt)
peak_file=$(mktemp /tmp/korvel-steady-peak-XXXXXX.txt)
peak_sampler=""
results=$(mktemp /tmp/korvel-steady-results-XXXXXX.txt)
daemon=""
cleanup() {
  # top, htop, the sleepers and, when the run is cut short, the benchmark and the daemon it started
  for pid in "${children[@]}" $daemon; do kill "$pid" 2>/dev/null || true; done
  for pid in "${sleepers[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "$peak_sampler" ] && kill "$peak_sampler" 2>/dev/null || true
  rm -f "$log" "$results" "$peak_file"
}
trap cleanup EXIT

if [ "$wanted_processes" -gt 0 ]; then
  missing=$(( wanted_processes - $(process_count) ))
  for _ in $(seq "$missing"); do sleep 100000 & sleepers+=($!); done
  sleep 1
fi

one_round() {
  # The benchmark serves far more batches than the window holds (the daemon's start, the subscription, the wait
  # for htop and a slow round all come before the window's end) and is stopped once the window is measured.
  KORVEL_STEADY_BATCHES=$((2 * window + 60)) "$bench" --benchmark_counters_tabular=true >"$log" 2>&1 &
  local bench_pid=$!
  children=("$bench_pid")
  daemon=""
  for _ in $(seq 100); do
    daemon=$(pgrep -P "$bench_pid" || true)
    [ -n "$daemon" ] && break
    sleep 0.1
  done
  [ -n "$daemon" ] || { echo "the benchmark did not start korvel-daemon" >&2; cat "$log" >&2; exit 1; }
  sleep 3  # the subscription and its first batches

  top -b -d 1 >/dev/null 2>&1 &
  local top_pid=$!
  children+=("$top_pid")
  TERM=xterm script -qfc "stty cols 160 rows 50; htop -d 10" /dev/null </dev/null >/dev/null 2>&1 &
  local script_pid=$!
  children+=("$script_pid")
  local htop_pid="" shell=""
  for _ in $(seq 50); do
    shell=$(pgrep -P "$script_pid" || true)
    [ -n "$shell" ] && htop_pid=$(pgrep -P "$shell" || true)
    # script may start htop through a shell or directly
    [ -z "$htop_pid" ] && [ -n "$shell" ] && [ "$(cat "/proc/$shell/comm" 2>/dev/null)" = htop ] && htop_pid=$shell
    [ -n "$htop_pid" ] && break
    sleep 0.1
  done
  [ -n "$htop_pid" ] || { echo "htop did not start" >&2; exit 1; }

  local daemon_start; daemon_start=$(cpu_ticks "$daemon")
  echo 0 >"$peak_file"
  peak_start "$daemon"
  sleep "$window"
  kill -0 "$daemon" 2>/dev/null || { echo "korvel-daemon ended inside the window:" >&2; cat "$log" >&2; exit 1; }
  local daemon_used=$(( $(cpu_ticks "$daemon") - daemon_start ))
  local top_used; top_used=$(cpu_ticks "$top_pid")
  local htop_used; htop_used=$(cpu_ticks "$htop_pid")
  local daemon_rss top_rss htop_rss processes load
  local daemon_peak; daemon_peak=$(peak_kb "$daemon")
  daemon_rss=$(resident_kb "$daemon"); top_rss=$(resident_kb "$top_pid"); htop_rss=$(resident_kb "$htop_pid")
  processes=$(process_count)
  load=$(cut -d' ' -f1 /proc/loadavg)
  kill "$top_pid" "$script_pid" 2>/dev/null || true
  # On SIGTERM the benchmark ends its daemon and removes its runtime folder, as after its last batch.
  kill -TERM "$bench_pid" 2>/dev/null || true
  wait "$bench_pid" || { echo "the benchmark failed:" >&2; cat "$log" >&2; }
  wait "$top_pid" "$script_pid" 2>/dev/null || true
  children=()
  daemon=""
  awk -v d="$daemon_used" -v t="$top_used" -v h="$htop_used" -v dr="$daemon_rss" -v tr="$top_rss" -v hr="$htop_rss" \
      -v w="$window" -v hz="$ticks" -v p="$processes" -v l="$load" -v dp="$daemon_peak" \
    'BEGIN { printf "%d %s %.2f %.1f %.2f %.1f %.2f %.1f %.1f\n", p, l, d * 1000 / hz / w, dr / 1024,
             t * 1000 / hz / w, tr / 1024, h * 1000 / hz / w, hr / 1024, dp / 1024 }' >>"$results"
}

printf 'window %s s, %s rounds, %s clock ticks per second, %s processors\n' "$window" "$rounds" "$ticks" "$(nproc)"
printf '%-6s %9s %6s %24s %7s %24s %24s\n' round processes load "korvel-daemon ms/s, MB" "peak" "top ms/s, MB" "htop ms/s, MB"
for round in $(seq "$rounds"); do
  one_round
  tail -n 1 "$results" | awk -v r="$round" '{ printf "%-6s %9s %6s %15s %8s %7s %15s %8s %15s %8s\n", r, $1, $2, $3, $4, $9, $5, $6, $7, $8 }'
done
column() { awk -v c="$1" '{ print $c }' "$results" | median; }
daemon_ms=$(column 3) daemon_mb=$(column 4) top_ms=$(column 5) htop_ms=$(column 7) daemon_peak=$(column 9)
ratios=$(awk '{ if ($5 > 0) print $3 / $5 }' "$results" | median)
printf 'median  %9s %6s %15s %8s %7s %15s %8s %15s %8s\n' "$(column 1)" "$(column 2)" "$daemon_ms" "$daemon_mb" \
  "$daemon_peak" "$top_ms" "$(column 6)" "$htop_ms" "$(column 8)"
most=$(awk '{ print $9 }' "$results" | sort -g | tail -n 1)
awk -v r="$ratios" -v m="$daemon_mb" -v d="$daemon_ms" -v t="$top_ms" -v p="$most" \
  'BEGIN { printf "korvel-daemon beside top -b -d 1 (%s ms/s against %s, median of the rounds): ratio %.2f, %.1f MB, peak %.1f MB\n", d, t, r, m, p }'
