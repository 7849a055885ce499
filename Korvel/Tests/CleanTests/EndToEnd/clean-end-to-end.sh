#!/usr/bin/env bash
# The cleaner in the real window against korvel-daemon --user, offscreen, on a private session bus:
#   clean-end-to-end.sh PAGE-PROGRAM KORVEL-DAEMON BUILD-TREE
# PAGE-PROGRAM is linked (or copied) as "korvel", so the daemon accepts it as our program. The daemon deletes for
# the caller inside the caller's home (from the password database), so the test's home is a private folder
# inside it, removed at the end. Root's home is never deleted in: run as root, the test runs as the first
# ordinary user with a home of their own, or, without one, checks that the daemon's refusal is reported.
# Exits 77 (skipped) without dbus-daemon.
set -euo pipefail
page=$1 daemon=$2 tree=$3
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is missing (scripts/setup installs it)"; exit 77; }
patience=90

expect=""
if [ "$(id -u)" = 0 ] && [ -z "${KORVEL_CLEAN_E2E_AS_USER:-}" ]; then
  while IFS=: read -r name _ uid _ _ dir _; do
    if [ "$uid" -ge 1000 ] && [ "$uid" -lt 65534 ] && [ -d "$dir" ] && runuser -u "$name" -- test -w "$dir"; then
      exec runuser -u "$name" -- env KORVEL_CLEAN_E2E_AS_USER=1 PATH="$PATH" bash "$0" "$@"
    fi
  done < <(getent passwd)
  expect="--expect-refusal"
fi

real_home=$(getent passwd "$(id -u)" | cut -d: -f6)
[ -d "$real_home" ] && [ -w "$real_home" ] || { echo "skipped: no writable home folder for $(id -un)"; exit 77; }
if mkdir -p "$tree/Testing" 2>/dev/null && [ -w "$tree/Testing" ]; then
  work=$(mktemp -d "$tree/Testing/clean-e2e.XXXXXX")
else
  work=$(mktemp -d /tmp/korvel-clean-e2e-work.XXXXXX)
fi
home=$(mktemp -d "$real_home/.korvel-clean-e2e.XXXXXX")
runtime=$(mktemp -d /tmp/korvel-clean-e2e.XXXXXX)  # short: socket paths have a length limit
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

mkdir -p "$work/bin" "$work/share"
ln "$page" "$work/bin/korvel" 2>/dev/null || cp "$page" "$work/bin/korvel"
ln "$daemon" "$work/bin/korvel-daemon" 2>/dev/null || cp "$daemon" "$work/bin/korvel-daemon"
ln -s "$(cd "$(dirname "$daemon")/../share/korvel" && pwd)" "$work/share/korvel"

# The home the cleaner scans: two downloads, a cache folder, a log.
mkdir -p "$home/Downloads" "$home/.cache/e2e-cache" "$home/.config" "$home/.local/share" "$home/.local/state/log"
echo "an old download" >"$home/Downloads/e2e-old-download.txt"
echo "a download to keep" >"$home/Downloads/e2e-kept-download.txt"
echo "cached" >"$home/.cache/e2e-cache/blob"
echo "log" >"$home/.local/state/log/e2e.log"
chmod 700 "$runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 & pids+=($!)
waitfor $patience test -s "$work/bus" || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

"$work/bin/korvel-daemon" --user --stderr --program-path "korvel=$work/bin/korvel" >"$work/daemon.log" 2>&1 & pids+=($!)
waitfor $patience grep -q "Daemon ready" "$work/daemon.log" || fail "the daemon did not become ready"

"$work/bin/korvel" "$work/bin/korvel-daemon" $expect >"$work/page.log" 2>&1 & page_pid=$!
pids+=($page_pid)
status=0
wait "$page_pid" || status=$?
grep -E "^(FAILED|end to end)" "$work/page.log" || true
[ $status -eq 0 ] || fail "the page program ended with status $status"
if [ -z "$expect" ]; then
  [ ! -e "$home/Downloads/e2e-old-download.txt" ] || fail "the chosen download is still on the disk"
else
  [ -e "$home/Downloads/e2e-old-download.txt" ] || fail "a download the daemon refused is gone"
fi
[ -e "$home/Downloads/e2e-kept-download.txt" ] || fail "a download that was not chosen is gone"
echo "clean end to end: passed"
