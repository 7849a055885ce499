#!/usr/bin/env bash
# Start-up and steady-state cost of Korvel's window, in one run beside a plain Qt Widgets window and beside stacer
# (installed from Debian when missing and apt-get can run). For each program, under a private Xvfb: the time from
# exec to its first window being mapped and viewable (polled every 5 ms), its resident memory 30 s later, and its
# processor time per second over the next 10 s. Korvel runs against `korvel-daemon --user` started first (the
# daemon is not counted). Targets for Korvel: window within 0.3 s, at most 60 MB, at most 2 ms/s with the
# settings page shown (no page with live data).
#   benchmarks/Shell/startup-beside-peers.sh [BUILD_DIR]     (needs xvfb, xdotool, dbus-daemon)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/ci}" && pwd)
settle=${KORVEL_BENCH_SETTLE:-30} sample=${KORVEL_BENCH_SAMPLE:-10}
for tool in Xvfb xdotool dbus-daemon; do
  command -v $tool >/dev/null || { echo "startup-beside-peers: $tool is missing" >&2; exit 1; }
done
if ! command -v stacer >/dev/null && [ "$(id -u)" = 0 ]; then
  apt-get install -y -qq --no-install-recommends stacer >/dev/null 2>&1 || echo "(stacer could not be installed)" >&2
fi
work=$(mktemp -d)
xpid=0 bus_pid=0 dpid=0 ppid_=0
cleanup() {
  for pid in $ppid_ $dpid $bus_pid $xpid; do [ "$pid" != 0 ] && kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run HOME=${HOME:-$work}
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
display=""
for n in $(seq 200 240); do [ -e /tmp/.X$n-lock ] || { display=":$n"; break; }; done
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile)
export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p); bus_pid=$(echo "$bus" | sed -n 2p)
"$build/bin/korvel-daemon" --user >"$work/daemon.log" 2>&1 & dpid=$!
sleep 1
ticks=$(getconf CLK_TCK)

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

measure() {  # name, command...
  local name=$1; shift
  local start; start=$(now_ms)
  "$@" >"$work/$name.log" 2>&1 & ppid_=$!
  local shown=""
  for _ in $(seq 4000); do
    if xdotool search --onlyvisible --pid "$ppid_" --name "" >/dev/null 2>&1; then shown=$(now_ms); break; fi
    kill -0 "$ppid_" 2>/dev/null || break
    sleep 0.005
  done
  if [ -z "$shown" ]; then
    printf '%-22s %s\n' "$name" "no window (see $work/$name.log)"
    kill "$ppid_" 2>/dev/null || true; wait "$ppid_" 2>/dev/null || true; ppid_=0
    return
  fi
  sleep "$settle"
  local rss; rss=$(awk '/^VmRSS/ {print $2}' "/proc/$ppid_/status")
  local t0; t0=$(cpu_ticks "$ppid_")
  sleep "$sample"
  local t1; t1=$(cpu_ticks "$ppid_")
  awk -v n="$name" -v s="$((shown - start))" -v r="$rss" -v d="$((t1 - t0))" -v hz="$ticks" -v w="$sample" \
    'BEGIN { printf "%-22s %8.3f s %8.1f MB %8.2f ms/s\n", n, s / 1000, r / 1024, d * 1000 / hz / w }'
  kill "$ppid_" 2>/dev/null || true; wait "$ppid_" 2>/dev/null || true; ppid_=0
}

printf '%-22s %10s %11s %11s\n' program "to window" "RSS@${settle}s" "CPU"
measure korvel "$build/bin/korvel"
measure plain-qt-window "$build/benchmarks/korvel-plain-qt-window"
if command -v stacer >/dev/null; then
  measure stacer stacer
else
  printf '%-22s %s\n' stacer "not installed"
fi
