#!/usr/bin/env bash
# The feedback page in the real window under Xvfb (offscreen without it), with a private home, settings and
# session bus, so nothing of the user's own is read or written:
#   feedback-end-to-end.sh PAGE-PROGRAM BUILD-TREE [page options: --dark, --grab-empty OUT.png, --grab OUT.png,
#                          --grab-detail OUT.png]
# Exits 77 (skipped) without dbus-daemon.
set -euo pipefail
page=$1 tree=$2
shift 2
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is missing (scripts/setup installs it)"; exit 77; }

if mkdir -p "$tree/Testing" 2>/dev/null && [ -w "$tree/Testing" ]; then
  work=$(mktemp -d "$tree/Testing/feedback-e2e.XXXXXX")
else
  work=$(mktemp -d /tmp/korvel-feedback-e2e-work.XXXXXX)
fi
home=$(mktemp -d /tmp/korvel-feedback-e2e-home.XXXXXX)
runtime=$(mktemp -d /tmp/korvel-fb-e2e.XXXXXX)
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ $status -ne 0 ]; then echo "--- page log"; tail -n 40 "$work/page.log" 2>/dev/null || true; fi
  rm -rf "$work" "$home" "$runtime"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

mkdir -p "$home/.config" "$home/.local/share" "$home/.cache"
chmod 700 "$runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$runtime"

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 300); do [ -s "$work/bus" ] && break; sleep 0.2; done
[ -s "$work/bus" ] || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

if command -v xvfb-run >/dev/null && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1400x1000x24")
else
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  run=()
fi
status=0
"${run[@]}" "$page" "$@" >"$work/page.log" 2>&1 || status=$?
grep -E "^(FAILED|end to end)" "$work/page.log" || true
[ $status -eq 0 ] || fail "the page program ended with status $status"
echo "feedback end to end: passed"
