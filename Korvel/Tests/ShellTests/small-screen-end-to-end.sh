#!/usr/bin/env bash
# Korvel on a 1024 x 600 screen: its window opens whole on the screen and asks for no more than the screen as
# its minimum size, so its menu and close buttons can always be reached. Runs under a private X server and
# session bus with folders of its own.
#   small-screen-end-to-end.sh KORVEL BUILD-TREE
# Exits 77 (skipped) without Xvfb, xdotool, xwininfo, xprop or dbus-daemon. Every wait is generous.
set -euo pipefail
korvel=$1 tree=$2
for tool in Xvfb xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
source "$(dirname "$0")/../EndToEnd/session.sh"
screen_w=1024 screen_h=600

e2e_begin small-screen "$tree"
# Never reset: a program that connects while the server resets is refused.
Xvfb -displayfd 3 -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 & pids+=($!)
waitfor $patience test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb
waitfor $patience xwininfo -root || fail "Xvfb does not answer"
e2e_bus

e2e_start korvel "$korvel"
window=""
findwindow() { window=$(xdotool search --onlyvisible --name '^Korvel$' | head -n 1); [ -n "$window" ]; }
waitfor $patience findwindow || fail "no Korvel window appeared"

read -r x y w h <<<"$(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] || fail "the window starts off the screen at $x,$y"
[ $(( x + w )) -le $screen_w ] && [ $(( y + h )) -le $screen_h ] || fail "the window ($x,$y ${w}x$h) does not fit ${screen_w}x$screen_h"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
read -r min_w min_h <<<"$(sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p' <<<"$hints")"
[ -n "$min_w" ] || fail "the window gives no minimum size: $hints"
[ "$min_w" -le $screen_w ] && [ "$min_h" -le $screen_h ] || fail "the minimum size ${min_w}x$min_h exceeds the screen"
e2e_end  # korvel quits on SIGTERM with status 0
echo "small screen: window at $x,$y ${w}x$h, minimum ${min_w}x$min_h on ${screen_w}x$screen_h"
