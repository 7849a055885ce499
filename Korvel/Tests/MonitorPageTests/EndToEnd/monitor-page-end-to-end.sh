#!/usr/bin/env bash
# Korvel's monitor page against a real KorvelMonitor and korvel-daemon in user mode, offscreen, on a private
# session bus, with every folder (home, settings, data, runtime) of its own:
#   monitor-page-end-to-end.sh PAGE-PROGRAM KORVEL-MONITOR KORVEL-DAEMON BUILD-TREE
# PAGE-PROGRAM is linked (or copied) as "korvel" beside a "korvel-monitor" in a folder of the build tree, so the
# daemon accepts both as our programs (--program-path) and each accepts the other's notifications. Exits 77
# (skipped) without dbus-daemon. Every wait is generous; nothing is left running.
set -euo pipefail
page=$1 monitor=$2 daemon=$3 tree=$4
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is missing (scripts/setup installs it)"; exit 77; }
patience=90

mkdir -p "$tree/Testing"
work=$(mktemp -d "$tree/Testing/monitor-page-e2e.XXXXXX")
runtime=$(mktemp -d /tmp/korvel-page-e2e.XXXXXX)  # short: socket paths have a length limit
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # A monitor the page started is no child of ours: found by our private runtime folder in its environment.
  for proc in /proc/[0-9]*; do
    if tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qx "XDG_RUNTIME_DIR=$runtime"; then
      kill "${proc#/proc/}" 2>/dev/null || true
    fi
  done
  if [ $status -ne 0 ]; then
    echo "--- daemon log"; tail -n 30 "$work/daemon.log" 2>/dev/null || true
    echo "--- monitor log"; tail -n 40 "$work/monitor.log" 2>/dev/null || true
    echo "--- page log"; tail -n 30 "$work/page.log" 2>/dev/null || true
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

# The two programs side by side, with the build's data folder beside them.
mkdir -p "$work/bin" "$work/share"
ln "$page" "$work/bin/korvel" 2>/dev/null || cp "$page" "$work/bin/korvel"
ln "$monitor" "$work/bin/korvel-monitor" 2>/dev/null || cp "$monitor" "$work/bin/korvel-monitor"
ln -s "$(cd "$(dirname "$monitor")/../share/korvel" && pwd)" "$work/share/korvel"

mkdir -m 700 -p "$work/home" "$work/config" "$work/data" "$work/cache"
chmod 700 "$runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 & pids+=($!)
waitfor $patience test -s "$work/bus" || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

"$daemon" --user --stderr --program-path "korvel=$work/bin/korvel" \
  --program-path "korvel-monitor=$work/bin/korvel-monitor" >"$work/daemon.log" 2>&1 & pids+=($!)
waitfor $patience grep -q "Daemon ready" "$work/daemon.log" || fail "the daemon did not become ready"

KORVEL_MONITOR_LOG_FILE="$work/monitor.log" "$work/bin/korvel" "$work/monitor.log" >"$work/page.log" 2>&1 & page_pid=$!
pids+=($page_pid)
status=0
wait "$page_pid" || status=$?
cat "$work/page.log" | grep -E "^(FAILED|end to end)" || true
[ $status -eq 0 ] || fail "the page program ended with status $status"
