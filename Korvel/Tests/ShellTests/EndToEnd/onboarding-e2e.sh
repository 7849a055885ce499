#!/usr/bin/env bash
# End to end under Xvfb, in user mode. korvel starts from a folder without the daemon beside it, so the daemon
# cannot run: after the 2 s check the onboarding sheet shows over the window. The daemon is then put in place
# and Enable Now pressed (Return on the sheet): korvel starts `korvel-daemon --user`, the sheet says all is done
# and closes 3 s later. A screenshot of each step goes to OUT_DIR. At the end korvel quits on SIGTERM (status 0)
# and the daemon it started ends too, with no sanitizer report (session.sh).
#   onboarding-e2e.sh BUILD_DIR OUT_DIR [light|dark]      (needs xvfb, imagemagick, xdotool, dbus-daemon)
set -euo pipefail
build=$(cd "$1" && pwd); out=$2; theme=${3:-light}
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
source "$(dirname "$0")/../../EndToEnd/session.sh"
mkdir -p "$out"

e2e_begin onboarding "$build"
mkdir -p "$XDG_CONFIG_HOME/org.brenlow"
for id in org.brenlow.Korvel org.brenlow.Korvel-debug; do
  echo "{\"settingsTheme\": \"$theme\"}" > "$XDG_CONFIG_HOME/org.brenlow/$id.json"
done
e2e_program korvel "$build/bin/korvel"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 & pids+=($!)
waitfor $patience test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb
# A private session bus, so the single-instance name is ours alone.
e2e_bus
e2e_start korvel "$work/bin/korvel"
kpid=${e2e_pid[korvel]}
sleep 5
import -window root "$out/1-sheet.png"
e2e_program korvel-daemon "$build/bin/korvel-daemon"
xdotool search --sync --onlyvisible --pid "$kpid" --name "" >/dev/null 2>&1 || true
sheet=$(xdotool search --onlyvisible --pid "$kpid" --name "" | tail -1)
xdotool windowactivate --sync "$sheet" 2>/dev/null || xdotool windowfocus --sync "$sheet" 2>/dev/null || true
xdotool key --window "$sheet" Return
sleep 3.4
import -window root "$out/2-all-done.png"
sleep 3
import -window root "$out/3-closed.png"
e2e_end
echo "screenshots in $out"
