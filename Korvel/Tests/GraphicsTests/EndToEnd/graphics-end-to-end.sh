#!/usr/bin/env bash
# The Graphics page in the real window against korvel-daemon --user, offscreen, on a private session bus:
#   graphics-end-to-end.sh PAGE-PROGRAM KORVEL-DAEMON BUILD-TREE [page options: --dark, --grab PREFIX]
# PAGE-PROGRAM is linked (or copied) as "korvel", so the daemon accepts it as our program. Exits 77 (skipped)
# without dbus-daemon.
set -euo pipefail
page=$1 daemon=$2 tree=$3
shift 3
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is missing (scripts/setup installs it)"; exit 77; }
patience=90

if mkdir -p "$tree/Testing" 2>/dev/null && [ -w "$tree/Testing" ]; then
  work=$(mktemp -d "$tree/Testing/graphics-e2e.XXXXXX")
else
  work=$(mktemp -d /tmp/korvel-graphics-e2e-work.XXXXXX)
fi
home=$(mktemp -d /tmp/korvel-graphics-e2e-home.XXXXXX)
runtime=$(mktemp -d /tmp/korvel-gfx-e2e.XXXXXX)  # short: socket paths have a length limit
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ $status -ne 0 ]; then
    echo "--- daemon log"; tail -n 30 "$work/daemon.log" 2>/dev/null || true
    echo "--- page log"; tail -n 40 "$work/page.log" 2>/dev/null || true
  fi
  rm -rf "$work" "$home" "$runtime"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
waitfor() {
  local limit=$(( $1 * 5 )); shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

mkdir -p "$work/bin" "$work/share" "$home/.config" "$home/.local/share" "$home/.cache"
ln "$page" "$work/bin/korvel" 2>/dev/null || cp "$page" "$work/bin/korvel"
ln "$daemon" "$work/bin/korvel-daemon" 2>/dev/null || cp "$daemon" "$work/bin/korvel-daemon"
ln -s "$(cd "$(dirname "$daemon")/../share/korvel" && pwd)" "$work/share/korvel"
chmod 700 "$runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 & pids+=($!)
waitfor $patience test -s "$work/bus" || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

"$work/bin/korvel-daemon" --user --stderr --program-path "korvel=$work/bin/korvel" >"$work/daemon.log" 2>&1 & pids+=($!)
waitfor $patience grep -q "Daemon ready" "$work/daemon.log" || fail "the daemon did not become ready"

"$work/bin/korvel" "$work/bin/korvel-daemon" "$@" >"$work/page.log" 2>&1 & page_pid=$!
pids+=($page_pid)
status=0
wait "$page_pid" || status=$?
grep -E "^(FAILED|end to end)" "$work/page.log" || true
[ $status -eq 0 ] || fail "the page program ended with status $status"
echo "graphics end to end: passed"
