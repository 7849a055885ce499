# Helpers of the page benchmarks, sourced by them: a private X server and session bus with fresh settings for
# each program measured, its processor time with the children it has reaped, and medians.
#   Needs $build (the build folder) for check_setup and start_daemon, and $work (a scratch folder the caller
#   removes) before start_session.

# Stops with a message when the programs of $build or the tools are missing; installs stacer from Debian when it
# is (as root, or through sudo). $1 names the script in the messages.
check_setup() {
  for program in "$build/bin/korvel" "$build/bin/korvel-daemon"; do
    [ -x "$program" ] || { echo "no $program: cmake --build --preset release --target korvel KorvelDaemon" >&2; exit 1; }
  done
  for tool in Xvfb xdotool dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "$1: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
  done
  if ! command -v stacer >/dev/null; then
    echo "installing stacer to measure beside it" >&2
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y -qq --no-install-recommends stacer >/dev/null
    else sudo apt-get install -y -qq --no-install-recommends stacer >/dev/null; fi
  fi
}

xpid=0 bus_pid=0 dpid=0 ppid_=0
stop_session() {
  for pid in $ppid_ $dpid; do [ "$pid" != 0 ] && kill "$pid" 2>/dev/null || true; done
  # The monitor Korvel may start belongs to this session's runtime folder.
  for pid in $(pgrep -x korvel-monitor || true); do
    grep -qz "^XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR\$" "/proc/$pid/environ" 2>/dev/null && kill "$pid" 2>/dev/null || true
  done
  for pid in $bus_pid $xpid; do [ "$pid" != 0 ] && kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  xpid=0 bus_pid=0 dpid=0 ppid_=0
}
ticks=$(getconf CLK_TCK)
# utime + stime + the reaped children's cutime + cstime, in clock ticks; fields count from the ')' of the name.
cpu_ticks() { local rest; rest=$(sed 's/.*) //' "/proc/$1/stat") || return 1; set -- $rest; echo $(( ${12} + ${13} + ${14} + ${15} )); }
# "tid nanoseconds" for every thread of $1, then "reaped <clock ticks>" for its reaped children; a thread that ends
# between the list and its read is left out.
cpu_times() {
  local t a rest
  for t in /proc/$1/task/*/schedstat; do
    { read -r a _ <"$t"; } 2>/dev/null || continue
    t=${t%/schedstat}; echo "${t##*/} $a"
  done
  rest=$(sed 's/.*) //' "/proc/$1/stat") || return 1; set -- $rest; echo "reaped $(( ${14} + ${15} ))"
}
# Nanoseconds spent between the two lists $1 and $2 of cpu_times, thread by thread: a thread born between them counts
# whole, one that ended between them loses what it ran there (nothing keeps its count once it is gone).
cpu_spent() {
  awk -v hz="$ticks" '$1 == "reaped" { if (FILENAME == ARGV[1]) r0 = $2; else r1 = $2; next }
    FILENAME == ARGV[1] { was[$1] = $2; next }
    { d = $2 - ($1 in was ? was[$1] : 0); if (d > 0) s += d }
    END { printf "%.0f\n", s + (r1 - r0) * 1e9 / hz }' "$1" "$2"
}
rss_mb() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A private X server and session bus, fresh home, settings and runtime folders, in $work/<name>.
start_session() {
  local dir="$work/$1"
  mkdir -p -m 700 "$dir/run" "$dir/config" "$dir/data" "$dir/cache" "$dir/home"
  export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache XDG_RUNTIME_DIR=$dir/run
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 & xpid=$!
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$dir/display")" QT_QPA_PLATFORM=xcb
  local bus; bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile)
  export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p); bus_pid=$(echo "$bus" | sed -n 2p)
}

# Starts `korvel-daemon --user` of the build folder $build in the session $1 and waits until it serves.
start_daemon() {
  "$build/bin/korvel-daemon" --user --stderr >"$work/$1/daemon.log" 2>&1 & dpid=$!
  for _ in $(seq 200); do grep -q "Daemon ready" "$work/$1/daemon.log" 2>/dev/null && break; sleep 0.05; done
  grep -q "Daemon ready" "$work/$1/daemon.log" || { echo "the daemon did not start" >&2; exit 1; }
}

# Starts the command in the session $1 (as $ppid_) and waits for its first window to be mapped.
start_program() {
  local name=$1; shift
  "$@" >"$work/$name/program.log" 2>&1 & ppid_=$!
  for _ in $(seq 600); do
    xdotool search --onlyvisible --pid "$ppid_" >/dev/null 2>&1 && return 0
    kill -0 "$ppid_" 2>/dev/null || break
    sleep 0.05
  done
  echo "$name showed no window (its output: $(tail -n 3 "$work/$name/program.log" | tr '\n' ' '))" >&2
  exit 1
}
