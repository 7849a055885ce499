#!/usr/bin/env bash
# The system report against korvel-daemon in user mode, offscreen, on a private session bus, with every folder
# (home, settings, data, runtime) of its own:
#   report-end-to-end.sh REPORT-PROGRAM KORVEL-DAEMON BUILD-TREE
# REPORT-PROGRAM is linked (or copied) as "korvel" in a folder of the build tree, so the daemon accepts it as our
# program (--program-path). Exits 77 (skipped) without dbus-daemon. Nothing is left running.
set -euo pipefail
program=$1 daemon=$2 tree=$3
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is missing (scripts/setup installs it)"; exit 77; }
patience=90

mkdir -p "$tree/Testing"
work=$(mktemp -d "$tree/Testing/report-e2e.XXXXXX")
runtime=$(mktemp -d /tmp/korvel-report-e2e.XXXXXX)  # short: socket paths have a length limit
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ $status -ne 0 ]; then
    echo "--- daemon log"; tail -n 30 "$work/daemon.log" 2>/dev/null || true
    echo "--- report log"; tail -n 30 "$work/report.log" 2>/dev/null || true
  fi
  rm -rf "$work" "$runtime"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
waitfor() {
  local limit=$(( $1 * 5 )); shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

mkdir -p "$work/bin" "$work/share" "$work/out"
ln "$program" "$work/bin/korvel" 2>/dev/null || cp "$program" "$work/bin/korvel"
ln -s "$(cd "$(dirname "$daemon")/../share/korvel" && pwd)" "$work/share/korvel"
mkdir -m 700 -p "$work/home" "$work/config" "$work/data" "$work/cache"
chmod 700 "$runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 & pids+=($!)
waitfor $patience test -s "$work/bus" || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

"$daemon" --user --stderr --program-path "korvel=$work/bin/korvel" >"$work/daemon.log" 2>&1 & pids+=($!)
waitfor $patience grep -q "Daemon ready" "$work/daemon.log" || fail "the daemon did not become ready"

"$work/bin/korvel" "$work/out" "$daemon" >"$work/report.log" 2>&1 & report_pid=$!
pids+=($report_pid)
status=0
wait "$report_pid" || status=$?
grep -E "^(FAILED|end to end)" "$work/report.log" || true
[ $status -eq 0 ] || fail "the report program ended with status $status"
