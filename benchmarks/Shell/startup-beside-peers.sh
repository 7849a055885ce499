#!/usr/bin/env bash
# Start-up and steady-state cost of Korvel's window, in alternating runs beside a plain Qt Widgets window and beside
# stacer (installed from Debian when missing and apt-get can run). For each program, under a private Xvfb: the time
# from exec to its first window being mapped and viewable (polled every 5 ms), its resident memory after the
# settling time, and the processor time per second over the next sample, of the program and of the X server. Korvel
# runs against `korvel-daemon --user` started first; once its window shows, the script clicks the Monitor row of the
# sidebar (Korvel opens on its Dashboard) and moves the pointer off the window. Its cost on the Monitor page counts
# the daemon and the X server, stacer's (its dashboard) the X server. Prints each run, then the medians; the last line holds
# "start-up ratio <r>" (Korvel against the plain window) and "ratio <r>, <n> MB" (Korvel with its daemon and X
# against stacer and X on the Monitor page; Korvel's memory).
#   benchmarks/Shell/startup-beside-peers.sh [BUILD_DIR]     (needs xvfb, xdotool, dbus-daemon)
#   KORVEL_BENCH_SETTLE (30 s), KORVEL_BENCH_SAMPLE (10 s), KORVEL_BENCH_ROUNDS (3)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/ci}" && pwd)
settle=${KORVEL_BENCH_SETTLE:-30} sample=${KORVEL_BENCH_SAMPLE:-10} rounds=${KORVEL_BENCH_ROUNDS:-3}
for tool in Xvfb xdotool dbus-daemon; do
  command -v $tool >/dev/null || { echo "startup-beside-peers: $tool is missing" >&2; exit 1; }
done
if ! command -v stacer >/dev/null && [ "$(id -u)" = 0 ]; then
  apt-get install -y -qq --no-install-recommends stacer >/dev/null 2>&1 || echo "(stacer could not be installed)" >&2
fi
work=$(mktemp -d)
xpid=0 bus_pid=0 dpid=0 ppid_=0
stop_session() {
  for pid in $ppid_ $dpid; do [ "$pid" != 0 ] && kill "$pid" 2>/dev/null || true; done
  # The monitor Korvel started belongs to this session's runtime folder.
  for pid in $(pgrep -x korvel-monitor || true); do
    grep -qz "^XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR\$" "/proc/$pid/environ" 2>/dev/null && kill "$pid" 2>/dev/null || true
  done
  for pid in $bus_pid $xpid; do [ "$pid" != 0 ] && kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  xpid=0 bus_pid=0 dpid=0 ppid_=0
}
cleanup() { stop_session; rm -rf "$work"; }
trap cleanup EXIT
export HOME=${HOME:-$work}
ticks=$(getconf CLK_TCK)

# A private X server and session bus, fresh settings and runtime folders for every run.
start_session() {
  local dir="$work/$1"
  mkdir -p -m 700 "$dir/run" "$dir/config"
  export XDG_CONFIG_HOME=$dir/config XDG_RUNTIME_DIR=$dir/run
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 & xpid=$!
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$dir/display")" QT_QPA_PLATFORM=xcb
  local bus; bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile)
  export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p); bus_pid=$(echo "$bus" | sed -n 2p)
}

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The sidebar's second row, Monitor, in the window's coordinates; the pointer then rests outside the window.
open_monitor_page() {
  local window; window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
  [ -n "$window" ] || return 0
  xdotool mousemove --window "$window" 76 117 click 1 mousemove 1590 990
}

measure() {  # name, with daemon (0/1), what to do once shown ("" or a function taking the pid), command...
  local name=$1 with_daemon=$2 once_shown=$3; shift 3
  start_session "$name-$round"
  if [ "$with_daemon" = 1 ]; then
    "$build/bin/korvel-daemon" --user --stderr >"$work/$name-$round/daemon.log" 2>&1 & dpid=$!
    for _ in $(seq 100); do grep -q "Daemon ready" "$work/$name-$round/daemon.log" 2>/dev/null && break; sleep 0.05; done
  fi
  local start; start=$(now_ms)
  "$@" >"$work/$name-$round/program.log" 2>&1 & ppid_=$!
  local shown=""
  for _ in $(seq 4000); do
    # A window of this process that is mapped and viewable (xdotool answers 1 while there is none).
    if xdotool search --onlyvisible --pid "$ppid_" >/dev/null 2>&1; then shown=$(now_ms); break; fi
    kill -0 "$ppid_" 2>/dev/null || break
    sleep 0.005
  done
  if [ -z "$shown" ]; then
    printf '%-6s %-18s %s\n' "$round" "$name" "no window (see $work/$name-$round/program.log)"
    stop_session
    return
  fi
  # The page comes up once its first frame is out.
  if [ -n "$once_shown" ]; then sleep 1; "$once_shown" "$ppid_"; fi
  sleep "$settle"
  local rss; rss=$(awk '/^VmRSS/ {print $2}' "/proc/$ppid_/status")
  local p0 d0=0 x0; p0=$(cpu_ticks "$ppid_"); x0=$(cpu_ticks "$xpid"); [ "$dpid" != 0 ] && d0=$(cpu_ticks "$dpid")
  sleep "$sample"
  local p1 d1=0 x1; p1=$(cpu_ticks "$ppid_"); x1=$(cpu_ticks "$xpid"); [ "$dpid" != 0 ] && d1=$(cpu_ticks "$dpid")
  awk -v n="$name" -v r="$round" -v s="$((shown - start))" -v m="$rss" -v p="$((p1 - p0))" -v d="$((d1 - d0))" \
      -v x="$((x1 - x0))" -v hz="$ticks" -v w="$sample" \
    'BEGIN { own = p * 1000 / hz / w; daemon = d * 1000 / hz / w; xs = x * 1000 / hz / w
             printf "%-6s %-18s %8.3f s %8.1f MB %8.2f ms/s %8.2f ms/s %8.2f ms/s %8.2f ms/s\n", r, n, s / 1000, m / 1024,
                    own, daemon, xs, own + daemon + xs
             printf "%s %.3f %.1f %.2f\n", n, s / 1000, m / 1024, own + daemon + xs > "/dev/stderr" }' 2>>"$work/results"
  stop_session
}

: >"$work/results"
echo "$rounds rounds, settle ${settle} s, sample ${sample} s, $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %-18s %10s %11s %13s %13s %13s %13s\n' round program "to window" "RSS" "own CPU" "daemon" "X server" "total"
for round in $(seq "$rounds"); do
  measure korvel 1 open_monitor_page "$build/bin/korvel"
  measure plain-qt-window 0 "" "$build/benchmarks/korvel-plain-qt-window"
  if command -v stacer >/dev/null; then measure stacer 0 "" stacer; fi
done
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/results" | median; }
korvel_start=$(column korvel 2) plain_start=$(column plain-qt-window 2)
korvel_mb=$(column korvel 3) korvel_cpu=$(column korvel 4) stacer_cpu=$(column stacer 4)
printf 'medians: korvel %s s, %s MB, %s ms/s; plain window %s s; stacer %s ms/s\n' "$korvel_start" "$korvel_mb" \
  "$korvel_cpu" "$plain_start" "$stacer_cpu"
awk -v k="$korvel_start" -v p="$plain_start" -v c="$korvel_cpu" -v s="$stacer_cpu" -v m="$korvel_mb" \
  'BEGIN { printf "korvel against a plain Qt window to the first window: start-up ratio %.2f; on its Monitor page with its daemon and X against stacer and X: ratio %s, %.1f MB\n",
                  (p > 0 ? k / p : 0), (s > 0 ? sprintf("%.2f", c / s) : "none (no stacer)"), m }'
