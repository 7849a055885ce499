#!/usr/bin/env bash
# korvel-monitor with the default settings against korvel-daemon in user mode, under a private X server and a
# private session bus: the strip shows readings that change from batch to batch, a click on the item opens its
# panel under it, a second start asks the running one to show that panel and ends, and the quit request on the
# session bus ends the program. The strip is a dock window with a strut at the top of the screen.
# With KORVEL_E2E_WINDOW_MANAGER=openbox the same runs under that window manager, which must then take the strip's
# room out of the work area (what maximised windows fill) and leave the strip where it is.
#   monitor-end-to-end.sh KORVEL-MONITOR KORVEL-DAEMON [SCREENSHOT-FOLDER]
# Exits 77 (skipped) when a tool it needs is missing. Every wait is generous: the machine may be loaded.
set -euo pipefail
monitor=$1 daemon=$2 shots=${3:-${KORVEL_MONITOR_SHOTS:-}}
wm=${KORVEL_E2E_WINDOW_MANAGER:-}
for tool in Xvfb xdotool xwininfo xprop import compare dbus-daemon $wm; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
source "$(dirname "$0")/session.sh"
session_begin monitor-e2e
session_xvfb 1280x800

if [ -n "$wm" ]; then
  "$wm" >"$work/wm.log" 2>&1 & pids+=($!)
  waitfor $patience bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || fail "$wm did not start"
fi

session_bus "$work/bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

# Our own folders: the daemon's sockets, no settings (the defaults) and an autostart folder of our own.
session_folders
session_daemon "$daemon"
session_log monitor "$work/monitor.log"

QT_QPA_PLATFORM=xcb "$monitor" >"$work/monitor.log" 2>&1 & monitor_pid=$!
pids+=($monitor_pid)

strip=""
panel=""
findstrip() { strip=$(xdotool search --onlyvisible --name '^Status items' | head -n 1); [ -n "$strip" ]; }
waitfor $patience findstrip || fail "no status strip appeared"
geometry() {  # geometry WINDOW -> "x y width height"
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
read -r sx sy sw sh <<<"$(geometry "$strip")"
[ "$sy" -le 8 ] || fail "the strip is not at the top of the screen (y $sy)"
[ "$sw" -gt 40 ] || fail "the strip shows no item (width $sw)"

# The strip is a dock that reserves the top edge down to its bottom, across its width, so that the window
# manager keeps maximised windows clear of it (the strip may change its width with its figures: compare the
# strut with the geometry of the same moment).
xprop -id "$strip" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_DOCK' \
  || fail "the strip is no dock window: $(xprop -id "$strip" _NET_WM_WINDOW_TYPE)"
strutmatches() {
  local x y w h strut
  read -r x y w h <<<"$(geometry "$strip")"
  strut=$(xprop -id "$strip" _NET_WM_STRUT_PARTIAL | sed -n 's/^_NET_WM_STRUT_PARTIAL(CARDINAL) = //p' | tr -d ' ')
  [ "$strut" = "0,0,$(( y + h )),0,0,0,0,0,$x,$(( x + w - 1 )),0,0" ] || { echo "strut $strut, strip $x $y $w $h"; return 1; }
  xprop -id "$strip" _NET_WM_STRUT | grep -q "= 0, 0, $(( y + h )), 0\$"
}
waitfor $patience strutmatches || fail "the strip does not reserve its room: $(strutmatches)"

# Live readings: the item's image changes between batches, twice (the first change may be the first batch).
import -window "$strip" "$work/strip-first.png"
changed() {
  import -window "$strip" "$work/strip-now.png"
  local differing
  differing=$(compare -metric AE "$work/strip-first.png" "$work/strip-now.png" null: 2>&1 || true)
  [ "${differing%% *}" != "0" ] || return 1
  mv "$work/strip-now.png" "$work/strip-first.png"
}
waitfor $patience changed || fail "the strip's readings did not change"
waitfor $patience changed || fail "the strip's readings changed only once"
grep -q "Missing Widgets" "$work/monitor.log" && fail "the item has no widgets"
if [ -n "$wm" ]; then
  # The layout has settled (two batches drawn): the strip is still at the top, and the work area starts under it.
  read -r sx sy sw sh <<<"$(geometry "$strip")"
  [ "$sy" -eq 0 ] || fail "the strip moved down to $sy under $wm"
  workarea_top=$(xprop -root _NET_WORKAREA | sed -n 's/^_NET_WORKAREA(CARDINAL) = [0-9]*, \([0-9]*\),.*/\1/p')
  [ "$workarea_top" = "$sh" ] || fail "$wm's work area starts at $workarea_top, not under the strip ($sh)"
fi

# A second start on this display asks the running monitor to show itself and ends with status 0: the panel opens
# under the item, no second strip appears, and the strip keeps its place (under a window manager, its reservation).
findpanel() { panel=$(xdotool search --onlyvisible --name '^Panel .*Korvel Monitor' | head -n 1); [ -n "$panel" ]; }
second_status=0
KORVEL_MONITOR_LOG_FILE="$work/second.log" QT_QPA_PLATFORM=xcb timeout $patience "$monitor" >>"$work/second.log" 2>&1 \
  || second_status=$?
[ $second_status -eq 0 ] || { cat "$work/second.log"; fail "the second start ended with status $second_status"; }
grep -q "already runs on this display" "$work/second.log" || { cat "$work/second.log"; fail "the second start ran on its own"; }
waitfor $patience findpanel || fail "the second start did not show the running monitor's panel"
[ "$(xdotool search --onlyvisible --name '^Status items' | wc -l)" -eq 1 ] || fail "a second strip appeared"
kill -0 $monitor_pid || fail "the running monitor ended"
read -r qx qy qw qh <<<"$(geometry "$strip")"
[ "$qy" -eq "$sy" ] || fail "the strip moved from $sy to $qy"
if [ -n "$wm" ]; then
  workarea_top=$(xprop -root _NET_WORKAREA | sed -n 's/^_NET_WORKAREA(CARDINAL) = [0-9]*, \([0-9]*\),.*/\1/p')
  [ "$workarea_top" = "$qh" ] || fail "$wm's work area starts at $workarea_top after the second start, not at $qh"
fi
xdotool key ctrl+w
waitfor $patience bash -c "! xdotool search --onlyvisible --name '^Panel .*Korvel Monitor'" || fail "the panel did not close"

# A click on the item opens its panel under it.
xdotool mousemove $(( sx + sw / 2 )) $(( sy + sh / 2 )) click 1
waitfor $patience findpanel || fail "no panel opened on the click"
read -r px py pw ph <<<"$(geometry "$panel")"
[ "$py" -ge $(( sy + sh )) ] || fail "the panel (top $py) is not under the strip (bottom $(( sy + sh )))"
centre=$(( sx + sw / 2 ))
[ "$px" -le "$centre" ] && [ $(( px + pw )) -ge "$centre" ] || fail "the panel ($px+$pw) is not under the item ($centre)"
[ "$ph" -gt 100 ] || fail "the panel is empty (height $ph)"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  sleep 1  # let the panel's first frame settle before the picture; not part of any check
  import -window root "$shots/monitor-panel.png"
fi

# Korvel's quit request on the session bus ends the program.
"$monitor" --quit >"$work/quit.log" 2>&1 || { cat "$work/quit.log"; fail "the quit request failed"; }
waitfor $patience bash -c "! kill -0 $monitor_pid" || fail "the monitor did not quit"
wait "$monitor_pid" || fail "the monitor ended with status $?"
echo "end to end: strip at ${sx},${sy} ${sw}x${sh}, panel at ${px},${py} ${pw}x${ph}; quit"
