#!/usr/bin/env bash
# Korvel whose X server ends under it: Qt ends the program from inside its event loop (status 1), and the work
# still running off the GUI thread (the window's icons, the daemon's first check) ends before the program's objects
# do. Nothing is used after it was freed (a build with AddressSanitizer writes its report into the program's log)
# and the program does not hang. Runs under a private X server and session bus with folders of its own.
#   display-gone-end-to-end.sh KORVEL BUILD-TREE
# Exits 77 (skipped) without Xvfb, xdotool or dbus-daemon. Every wait is generous.
set -euo pipefail
korvel=$1 tree=$2
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
source "$(dirname "$0")/../EndToEnd/session.sh"

e2e_begin display-gone "$tree"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 & xserver=$!
pids+=($xserver)
waitfor $patience test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb
e2e_bus

e2e_start korvel "$korvel"
findwindow() { [ -n "$(xdotool search --onlyvisible --name '^Korvel$' | head -n 1)" ]; }
waitfor $patience findwindow || fail "no Korvel window appeared"

kill "$xserver"
e2e_wait_end korvel 1 "after its display went away"
e2e_end
echo "display gone: korvel ended with status 1, its work finished first"
