#!/usr/bin/env bash
# Runs a program of ours as "korvel" against the recorded laptop (korvel-laptop-daemon), on a private runtime
# folder, home and session bus, so the hardware pages show a battery, two graphics processors, two displays, fans
# and 30 sensors on any machine:
#   run-with-laptop.sh PROGRAM LAPTOP-DAEMON BUILD-TREE [program arguments]
# PROGRAM is the real korvel (build/ci/bin/korvel) or a page test program; it is linked as "korvel" beside the
# stand-in, linked as "korvel-daemon", so both sides accept each other as our programs. The program gets the
# stand-in's path as its first argument when KORVEL_PASS_DAEMON=1 (the end-to-end page programs want it).
# Without DISPLAY the program runs offscreen. Exits 77 (skipped) without dbus-daemon. Ends with the program.
set -euo pipefail
program=$1 daemon=$2 tree=$(cd "$3" && pwd)
shift 3
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is missing (scripts/setup installs it)"; exit 77; }
patience=90

if mkdir -p "$tree/Testing" 2>/dev/null && [ -w "$tree/Testing" ]; then
  work=$(mktemp -d "$tree/Testing/laptop.XXXXXX")
else
  work=$(mktemp -d /tmp/korvel-laptop-work.XXXXXX)
fi
home=$(mktemp -d /tmp/korvel-laptop-home.XXXXXX)
runtime=$(mktemp -d /tmp/korvel-lap.XXXXXX)  # short: socket paths have a length limit
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ $status -ne 0 ] && [ $status -ne 77 ]; then
    echo "--- laptop daemon log"; tail -n 30 "$work/daemon.log" 2>/dev/null || true
    echo "--- program log"; tail -n 40 "$work/program.log" 2>/dev/null || true
  fi
  rm -rf "$work" "$home" "$runtime"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
fail() { echo "FAILED: $*" >&2; exit 1; }
waitfor() {
  local limit=$(( $1 * 5 )); shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

mkdir -p "$work/bin" "$work/share" "$home/.config" "$home/.local/share" "$home/.cache"
ln "$program" "$work/bin/korvel" 2>/dev/null || cp "$program" "$work/bin/korvel"
ln "$daemon" "$work/bin/korvel-daemon" 2>/dev/null || cp "$daemon" "$work/bin/korvel-daemon"
ln -s "$(cd "$tree/share/korvel" && pwd)" "$work/share/korvel"
chmod 700 "$runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$runtime"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 & pids+=($!)
waitfor $patience test -s "$work/bus" || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

"$work/bin/korvel-daemon" --user --stderr --program-path "korvel=$work/bin/korvel" >"$work/daemon.log" 2>&1 & pids+=($!)
waitfor $patience grep -q "Daemon ready" "$work/daemon.log" || fail "the laptop daemon did not become ready"

args=("$@")
[ "${KORVEL_PASS_DAEMON:-0}" = 1 ] && args=("$work/bin/korvel-daemon" "${args[@]}")
"$work/bin/korvel" "${args[@]}" >"$work/program.log" 2>&1 & program_pid=$!
pids+=($program_pid)
status=0
wait "$program_pid" || status=$?
cat "$work/program.log"
[ $status -eq 0 ] || fail "the program ended with status $status"
