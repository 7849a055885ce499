#!/usr/bin/env bash
# Korvel's storage pages against korvel-daemon in user mode, on a private session bus, with every folder (home,
# settings, data, runtime) of its own:
#   storage-pages-end-to-end.sh PAGES-PROGRAM KORVEL-DAEMON BUILD-TREE [PROGRAM OPTIONS...]
# PAGES-PROGRAM is linked (or copied) as "korvel" in a folder of the build tree, so the daemon accepts it as our
# program (--program-path). Offscreen unless DISPLAY is set by the caller and KORVEL_E2E_DISPLAY=1. Exits 77
# (skipped) without dbus-daemon. Nothing is left running.
set -euo pipefail
pages=$1 daemon=$(realpath "$2") tree=$(cd "$3" && pwd)
shift 3
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is missing (scripts/setup installs it)"; exit 77; }
patience=90

mkdir -p "$tree/Testing"
work=$(mktemp -d "$tree/Testing/storage-pages-e2e.XXXXXX")
runtime=$(mktemp -d /tmp/korvel-storage-e2e.XXXXXX)  # short: socket paths have a length limit
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ $status -ne 0 ]; then
    echo "--- daemon log"; tail -n 30 "$work/daemon.log" 2>/dev/null || true
    echo "--- pages log"; tail -n 40 "$work/pages.log" 2>/dev/null || true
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

mkdir -p "$work/bin"
ln "$pages" "$work/bin/korvel" 2>/dev/null || cp "$pages" "$work/bin/korvel"
mkdir -m 700 -p "$work/home" "$work/config" "$work/data" "$work/cache"
chmod 700 "$runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$runtime"
if [ "${KORVEL_E2E_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=offscreen
  unset DISPLAY
fi
unset WAYLAND_DISPLAY

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 & pids+=($!)
waitfor $patience test -s "$work/bus" || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

"$daemon" --user --stderr --program-path "korvel=$work/bin/korvel" >"$work/daemon.log" 2>&1 & pids+=($!)
waitfor $patience grep -q "Daemon ready" "$work/daemon.log" || fail "the daemon did not become ready"

${KORVEL_E2E_WRAPPER:-} "$work/bin/korvel" --daemon "$daemon" "$@" >"$work/pages.log" 2>&1 & pages_pid=$!
pids+=($pages_pid)
status=0
wait "$pages_pid" || status=$?
grep -E "^(FAILED|end to end)" "$work/pages.log" || true
[ -z "${KORVEL_E2E_KEEP_LOG:-}" ] || cp "$work/pages.log" "$KORVEL_E2E_KEEP_LOG"
[ $status -eq 0 ] || fail "the pages program ended with status $status"
