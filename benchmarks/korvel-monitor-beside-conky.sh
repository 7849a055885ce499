#!/usr/bin/env bash
# KorvelMonitor's steady state beside the daemon's and beside conky's, measured in one window: korvel-monitor with
# the default panels live (its status strip drawn from every batch) against korvel-daemon --user, and conky
# (conky-std, its default configuration at one update a second), all under one private X server.
# Prints each program's processor time per second over the window and its resident memory at the end.
#
#   benchmarks/korvel-monitor-beside-conky.sh [build folder (build/bench)] [window in seconds (60)]
#
# Installs conky-std when it is missing (as root, or through sudo). Needs Xvfb and dbus-daemon (scripts/setup).
set -euo pipefail

build=${1:-build/bench}
window=${2:-60}
monitor="$build/bin/korvel-monitor"
daemon="$build/bin/korvel-daemon"
for program in "$monitor" "$daemon"; do
  [ -x "$program" ] || { echo "no $program: cmake --build --preset bench --target KorvelMonitor KorvelDaemon" >&2; exit 1; }
done
for tool in Xvfb dbus-daemon xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/setup installs it" >&2; exit 1; }
done
if ! command -v conky >/dev/null; then
  echo "installing conky-std to measure beside it" >&2
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y conky-std >/dev/null; else sudo apt-get install -y conky-std >/dev/null; fi
fi

ticks=$(getconf CLK_TCK)
# utime + stime of a process in clock ticks; the command name may hold blanks, so fields count from the ')'.
cpu_ticks() { local rest; rest=$(sed 's/.*) //' "/proc/$1/stat") || return 1; set -- $rest; echo $(( ${12} + ${13} )); }
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

work=$(mktemp -d /tmp/korvel-monitor-bench.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
waitfor() {
  local limit=$(( $1 * 5 )); shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

# A private X server; it picks a free display itself.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & pids+=($!)
waitfor 60 test -s "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
display=":$(head -n 1 "$work/display")"
waitfor 60 env DISPLAY="$display" xwininfo -root || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY="$display"
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 & pids+=($!)
waitfor 60 test -s "$work/bus" || { echo "dbus-daemon did not start" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
mkdir -m 700 "$work/run" "$work/data" "$work/config"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"

"$daemon" --user --stderr >"$work/daemon.log" 2>&1 & daemon_pid=$!
pids+=($daemon_pid)
waitfor 60 grep -q "Daemon ready" "$work/daemon.log" || { echo "the daemon did not start" >&2; exit 1; }
QT_QPA_PLATFORM=xcb "$monitor" >"$work/monitor.log" 2>&1 & monitor_pid=$!
pids+=($monitor_pid)
conky -u 1 >"$work/conky.log" 2>&1 & conky_pid=$!
pids+=($conky_pid)
sleep 10  # start-up, the subscription and the first batches; not part of the window

start_monitor=$(cpu_ticks "$monitor_pid")
start_daemon=$(cpu_ticks "$daemon_pid")
start_conky=$(cpu_ticks "$conky_pid")
sleep "$window"
used_monitor=$(( $(cpu_ticks "$monitor_pid") - start_monitor ))
used_daemon=$(( $(cpu_ticks "$daemon_pid") - start_daemon ))
used_conky=$(( $(cpu_ticks "$conky_pid") - start_conky ))

report() {  # name ticks pid
  local ms_per_s
  ms_per_s=$(awk -v t="$2" -v hz="$ticks" -v w="$window" 'BEGIN { printf "%.2f", t * 1000 / hz / w }')
  printf "%-16s %8s ms/s %10s kB resident\n" "$1" "$ms_per_s" "$(resident_kb "$3")"
}
echo "over ${window} s under Xvfb, $(nproc) processors:"
report korvel-monitor "$used_monitor" "$monitor_pid"
report korvel-daemon "$used_daemon" "$daemon_pid"
report conky "$used_conky" "$conky_pid"
