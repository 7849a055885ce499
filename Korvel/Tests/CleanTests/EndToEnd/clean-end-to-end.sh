#!/usr/bin/env bash
# The cleaner in the real window against korvel-daemon --user, offscreen, on a private session bus:
#   clean-end-to-end.sh PAGE-PROGRAM KORVEL-DAEMON BUILD-TREE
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
e2e_as_ordinary_user KORVEL_CLEAN_E2E_AS_USER "$@" || expect="--expect-refusal"
own=$(e2e_home_in_own_home clean)
e2e_begin clean "$tree" "$own"
e2e_installed "$page" "$daemon"

# The home the cleaner scans: three downloads, a cache folder, a log.
mkdir -p "$home/Downloads" "$home/.cache/e2e-cache" "$home/.local/state/log"
echo "an old download" >"$home/Downloads/e2e-old-download.txt"
echo "a download to keep" >"$home/Downloads/e2e-kept-download.txt"
echo "a download deleted as its page is left" >"$home/Downloads/e2e-left-download.txt"
echo "cached" >"$home/.cache/e2e-cache/blob"
echo "log" >"$home/.local/state/log/e2e.log"

e2e_bus
e2e_user_daemon "$work/bin/korvel-daemon"
e2e_run page "$work/bin/korvel" "$work/bin/korvel-daemon" $expect
if [ -z "$expect" ]; then
  [ ! -e "$home/Downloads/e2e-old-download.txt" ] || fail "the chosen download is still on the disk"
  [ ! -e "$home/Downloads/e2e-left-download.txt" ] || fail "the download deleted as its page was left is still on the disk"
else
  [ -e "$home/Downloads/e2e-old-download.txt" ] || fail "a download the daemon refused is gone"
fi
[ -e "$home/Downloads/e2e-kept-download.txt" ] || fail "a download that was not chosen is gone"
e2e_end
echo "clean end to end: passed"
