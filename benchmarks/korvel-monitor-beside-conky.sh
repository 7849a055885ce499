#!/usr/bin/env bash
# KorvelMonitor's steady state beside conky's, in alternating runs: korvel-monitor with the default panels live
# (its status strip drawn from every batch, and with `panel` its default panel opened by a click on the strip)
# against korvel-daemon --user, each under a private X server of its own; then conky (conky-std, its default
# configuration at one update a second) under another. Ours counts the monitor, the daemon and the X server;
# conky's counts conky and its X server. Prints each run's processor time per second and the monitor's resident
# memory, then the medians; the last line is "ratio <r>, <n> MB" (ours against conky, the monitor's memory).
#
#   benchmarks/korvel-monitor-beside-conky.sh [build folder (build/bench)] [window in seconds (30)] [strip|panel]
#
#   KORVEL_MONITOR_ROUNDS  pairs of runs (3)
#
# Installs conky-std when it is missing (as root, or through sudo). Needs Xvfb, xdotool, xwininfo and
# dbus-daemon (scripts/setup).
set -euo pipefail

build=${1:-build/bench}
window=${2:-30}
mode=${3:-panel}
rounds=${KORVEL_MONITOR_ROUNDS:-3}
monitor="$build/bin/korvel-monitor"
daemon="$build/bin/korvel-daemon"
for program in "$monitor" "$daemon"; do
  [ -x "$program" ] || { echo "no $program: cmake --build --preset bench --target KorvelMonitor KorvelDaemon" >&2; exit 1; }
done
for tool in Xvfb dbus-daemon xwininfo xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup installs it" >&2; exit 1; }
done
case "$mode" in strip|panel) ;; *) echo "mode is strip or panel, not $mode" >&2; exit 2 ;; esac
if ! command -v conky >/dev/null; then
  echo "installing conky-std to measure beside it" >&2
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y conky-std >/dev/null; else sudo apt-get install -y conky-std >/dev/null; fi
fi

ticks=$(getconf CLK_TCK)
# utime + stime of a process in clock ticks; the command name may hold blanks, so fields count from the ')'.
cpu_ticks() { local rest; rest=$(sed 's/.*) //' "/proc/$1/stat") || return 1; set -- $rest; echo $(( ${12} + ${13} )); }
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

work=$(mktemp -d /tmp/korvel-monitor-bench.XXXXXX)
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
cleanup() { stop_all; rm -rf "$work"; }
trap cleanup EXIT
waitfor() {
  local limit=$(( $1 * 5 )); shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

# A private X server (it picks a free display itself) and session bus in a fresh folder; sets xpid.
start_session() {
  local dir=$1
  mkdir -p "$dir"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 & xpid=$!
  pids+=($xpid)
  waitfor 60 test -s "$dir/display" || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$dir/display")"
  waitfor 60 xwininfo -root || { echo "Xvfb did not start" >&2; exit 1; }
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$dir/bus" >/dev/null 2>&1 & pids+=($!)
  waitfor 60 test -s "$dir/bus" || { echo "dbus-daemon did not start" >&2; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus")
  mkdir -m 700 "$dir/run" "$dir/data" "$dir/config"
  export XDG_RUNTIME_DIR="$dir/run" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config"
}

# ours: ms/s of monitor + daemon + X server, and the monitor's kB, appended to $work/ours
run_ours() {
  local dir="$work/ours-$1"
  start_session "$dir"
  "$daemon" --user --stderr >"$dir/daemon.log" 2>&1 & local daemon_pid=$!
  pids+=($daemon_pid)
  waitfor 60 grep -q "Daemon ready" "$dir/daemon.log" || { echo "the daemon did not start" >&2; exit 1; }
  QT_QPA_PLATFORM=xcb "$monitor" >"$dir/monitor.log" 2>&1 & local monitor_pid=$!
  pids+=($monitor_pid)
  local strip=""
  findstrip() { strip=$(xdotool search --onlyvisible --name '^Status items' | head -n 1); [ -n "$strip" ]; }
  waitfor 60 findstrip || { echo "no status strip appeared" >&2; exit 1; }
  if [ "$mode" = panel ]; then
    local geometry; geometry=$(xwininfo -id "$strip")
    local sx sy sw sh
    sx=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$geometry"); sy=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$geometry")
    sw=$(awk '/Width:/ { print $2 }' <<<"$geometry"); sh=$(awk '/Height:/ { print $2 }' <<<"$geometry")
    sleep 2  # the first batches
    xdotool mousemove $(( sx + sw / 2 )) $(( sy + sh / 2 )) click 1
    waitfor 30 xdotool search --onlyvisible --name '^Panel .*Korvel Monitor' || { echo "the panel did not open" >&2; exit 1; }
    xdotool mousemove 1590 990  # off the panel: no hover detail
  fi
  sleep 8  # start-up and the first batches; not part of the window
  local m0 d0 x0; m0=$(cpu_ticks "$monitor_pid"); d0=$(cpu_ticks "$daemon_pid"); x0=$(cpu_ticks "$xpid")
  sleep "$window"
  local m1 d1 x1; m1=$(cpu_ticks "$monitor_pid"); d1=$(cpu_ticks "$daemon_pid"); x1=$(cpu_ticks "$xpid")
  local rss; rss=$(resident_kb "$monitor_pid")
  awk -v m=$((m1 - m0)) -v d=$((d1 - d0)) -v x=$((x1 - x0)) -v r="$rss" -v hz="$ticks" -v w="$window" \
    'BEGIN { printf "%.2f %.2f %.2f %.2f %.1f\n", (m + d + x) * 1000 / hz / w, m * 1000 / hz / w, d * 1000 / hz / w,
             x * 1000 / hz / w, r / 1024 }' >>"$work/ours"
  stop_all
}

# conky: ms/s of conky + X server, appended to $work/conky
run_conky() {
  local dir="$work/conky-$1"
  start_session "$dir"
  conky -u 1 >"$dir/conky.log" 2>&1 & local conky_pid=$!
  pids+=($conky_pid)
  sleep 10
  local c0 x0; c0=$(cpu_ticks "$conky_pid"); x0=$(cpu_ticks "$xpid")
  sleep "$window"
  local c1 x1; c1=$(cpu_ticks "$conky_pid"); x1=$(cpu_ticks "$xpid")
  local rss; rss=$(resident_kb "$conky_pid")
  awk -v c=$((c1 - c0)) -v x=$((x1 - x0)) -v r="$rss" -v hz="$ticks" -v w="$window" \
    'BEGIN { printf "%.2f %.2f %.2f %.1f\n", (c + x) * 1000 / hz / w, c * 1000 / hz / w, x * 1000 / hz / w, r / 1024 }' >>"$work/conky"
  stop_all
}

: >"$work/ours"; : >"$work/conky"
echo "${mode}: ${rounds} pairs of ${window} s runs under Xvfb, $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %-24s %8s %8s %8s %8s %10s\n' run program "ms/s" own daemon "X server" "MB"
for round in $(seq "$rounds"); do
  run_ours "$round"
  tail -n 1 "$work/ours" | awk -v r="$round" '{ printf "%-6s %-24s %8s %8s %8s %8s %10s\n", r, "korvel-monitor+daemon+X", $1, $2, $3, $4, $5 }'
  run_conky "$round"
  tail -n 1 "$work/conky" | awk -v r="$round" '{ printf "%-6s %-24s %8s %8s %8s %8s %10s\n", r, "conky+X", $1, $2, "-", $3, $4 }'
done
ours=$(awk '{ print $1 }' "$work/ours" | median)
conky=$(awk '{ print $1 }' "$work/conky" | median)
memory=$(awk '{ print $5 }' "$work/ours" | median)
ratios=$(paste "$work/ours" "$work/conky" | awk '{ if ($6 > 0) print $1 / $6 }' | median)
awk -v r="$ratios" -v m="$memory" -v o="$ours" -v c="$conky" -v mode="$mode" \
  'BEGIN { printf "korvel-monitor (%s) with its daemon and X server beside conky and its X server (%s ms/s against %s, medians): ratio %.2f, %.1f MB\n", mode, o, c, r, m }'
