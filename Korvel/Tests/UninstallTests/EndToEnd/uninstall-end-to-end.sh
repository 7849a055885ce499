#!/usr/bin/env bash
# The uninstaller in the real window against korvel-daemon --user, offscreen, on a private session bus:
#   uninstall-end-to-end.sh PAGE-PROGRAM KORVEL-DAEMON BUILD-TREE
# PAGE-PROGRAM is linked (or copied) as "korvel", so the daemon accepts it as our program. The daemon deletes for
# the caller inside the caller's home (from the password database), so the test's home is a private folder
# inside it, removed at the end. Root's home is never deleted in: run as root, the test runs as the first
# ordinary user with a home of their own, or, without one, checks that what the daemon refuses is not offered.
# Exits 77 (skipped) without dbus-daemon.
set -euo pipefail
page=$1 daemon=$2 tree=$3
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is missing (scripts/setup installs it)"; exit 77; }
source "$(dirname "$0")/../../EndToEnd/session.sh"

expect=""
e2e_as_ordinary_user KORVEL_UNINSTALL_E2E_AS_USER "$@" || expect="--expect-refusal"
own=$(e2e_home_in_own_home uninstall)
e2e_begin uninstall "$tree" "$own"
e2e_installed "$page" "$daemon"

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

e2e_bus
e2e_user_daemon "$work/bin/korvel-daemon"
e2e_run page "$work/bin/korvel" "$work/bin/korvel-daemon" $expect
gone=("$home/Applications/E2eNotes-1.0-x86_64.AppImage" "$home/.local/share/applications/e2enotes.desktop"
      "$home/.config/E2eNotes" "$home/.cache/e2enotes")
for path in "${gone[@]}"; do
  if [ -z "$expect" ]; then
    [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path is still on the disk"
  else
    [ -e "$path" ] || [ -L "$path" ] || fail "$path, which was not offered, is gone"
  fi
done
[ -e "$home/dotfiles/e2enotes/settings.json" ] || fail "the folder the settings link pointed to is gone"
[ -e "$home/.cache/e2e-keep/blob" ] || fail "another application's cache is gone"
e2e_end
echo "uninstall end to end: passed"
