#!/usr/bin/env bash
# The uninstaller in the real window against korvel-daemon --user, offscreen, on a private session bus:
#   uninstall-end-to-end.sh PAGE-PROGRAM KORVEL-DAEMON BUILD-TREE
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
if [ "$(id -u)" = 0 ] && [ -z "${KORVEL_UNINSTALL_E2E_AS_USER:-}" ]; then
  while IFS=: read -r name _ uid _ _ dir _; do
    if [ "$uid" -ge 1000 ] && [ "$uid" -lt 65534 ] && [ -d "$dir" ] && runuser -u "$name" -- test -w "$dir"; then
      exec runuser -u "$name" -- env KORVEL_UNINSTALL_E2E_AS_USER=1 PATH="$PATH" bash "$0" "$@"
    fi
  done < <(getent passwd)
  expect="--expect-refusal"
fi

real_home=$(getent passwd "$(id -u)" | cut -d: -f6)
[ -d "$real_home" ] && [ -w "$real_home" ] || { echo "skipped: no writable home folder for $(id -un)"; exit 77; }
if mkdir -p "$tree/Testing" 2>/dev/null && [ -w "$tree/Testing" ]; then
  work=$(mktemp -d "$tree/Testing/uninstall-e2e.XXXXXX")
else
  work=$(mktemp -d /tmp/korvel-uninstall-e2e-work.XXXXXX)
fi
home=$(mktemp -d "$real_home/.korvel-uninstall-e2e.XXXXXX")
runtime=$(mktemp -d /tmp/korvel-uninstall-e2e.XXXXXX)  # short: socket paths have a length limit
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

# The home the uninstaller scans: an AppImage with the user's entry for it, its settings (a link into a dotfiles
# folder) and its cache; another application whose cache stays.
mkdir -p "$home/Applications" "$home/.local/share/applications" "$home/.config" "$home/.cache/e2e-keep"
mkdir -p "$home/dotfiles/e2enotes" "$home/.cache/e2enotes" "$home/.local/state"
printf 'an AppImage' >"$home/Applications/E2eNotes-1.0-x86_64.AppImage"
chmod +x "$home/Applications/E2eNotes-1.0-x86_64.AppImage"
printf '[Desktop Entry]\nType=Application\nName=E2eNotes\nExec=%s\n' "$home/Applications/E2eNotes-1.0-x86_64.AppImage" \
  >"$home/.local/share/applications/e2enotes.desktop"
printf '[Desktop Entry]\nType=Application\nName=E2eKeep\nExec=e2e-keep\n' >"$home/.local/share/applications/e2ekeep.desktop"
echo "settings" >"$home/dotfiles/e2enotes/settings.json"
ln -s "$home/dotfiles/e2enotes" "$home/.config/E2eNotes"
echo "cached" >"$home/.cache/e2enotes/blob"
echo "kept" >"$home/.cache/e2e-keep/blob"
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
gone=("$home/Applications/E2eNotes-1.0-x86_64.AppImage" "$home/.local/share/applications/e2enotes.desktop"
      "$home/.config/E2eNotes" "$home/.cache/e2enotes")
for path in "${gone[@]}"; do
  if [ -z "$expect" ]; then
    [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path is still on the disk"
  else
    [ -e "$path" ] || [ -L "$path" ] || fail "$path, which the daemon refused, is gone"
  fi
done
[ -e "$home/dotfiles/e2enotes/settings.json" ] || fail "the folder the settings link pointed to is gone"
[ -e "$home/.cache/e2e-keep/blob" ] || fail "another application's cache is gone"
echo "uninstall end to end: passed"
