#!/usr/bin/env bash
# korvel-monitor in a desktop's own tray, under a private X server and a private session bus, against
# korvel-daemon in user mode with the default settings (the combined item of four status widgets):
#   monitor-tray-end-to-end.sh KORVEL-MONITOR KORVEL-DAEMON HOST [SCREENSHOT-FOLDER]
# HOST: trayer (an X11 tray), trayer-small (the same, 14 pixels high: too small for a figure, so the strip
# window must take the items instead), xfce-sni (xfce4-panel's status tray as a StatusNotifierItem host) or xfce-xembed
# (the same tray as an X11 tray: the panel on a bus of its own, so that the monitor finds no StatusNotifierItem
# host). Checks that each status widget shows as a square icon of its own (no strip window), that the figures
# change between two captures, that a StatusNotifierItem's title carries a figure in words, that a click on an
# icon opens the panel beside it, and that the quit request ends the program. Under xfce-sni the panel is also
# restarted, as a user would: the restarted panel must get the same four items back (below). KORVEL_TRAY_SCALE (1 or 2) and
# KORVEL_TRAY_LOOK (light or dark) choose the host's scale and look for screenshots; KORVEL_TRAY_DESKTOP (light or
# dark, the look by default) is the desktop's preference beside it.
# Exits 77 (skipped) when a tool it needs is missing (scripts/setup installs them all).
set -euo pipefail
monitor=$1 daemon=$2 host=$3 shots=${4:-${KORVEL_MONITOR_SHOTS:-}}
scale=${KORVEL_TRAY_SCALE:-1} look=${KORVEL_TRAY_LOOK:-light} desktop=${KORVEL_TRAY_DESKTOP:-${KORVEL_TRAY_LOOK:-light}}
case $host in
  trayer|trayer-small) hostTool=trayer ;;
  xfce-sni|xfce-xembed) hostTool=xfce4-panel ;;
  *) echo "unknown host $host" >&2; exit 2 ;;
esac
for tool in Xvfb xdotool xwininfo import compare convert dbus-daemon dbus-send python3 "$hostTool"; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
source "$(dirname "$0")/session.sh"
session_begin monitor-tray
fail() { echo "FAILED ($host): $*" >&2; exit 1; }
# Pipelines into grep -q would fail on the writer's SIGPIPE under pipefail: such greps read variables.

# Our own folders, set before any bus starts: the programs it starts on demand (the panel's settings
# service) read them too. No accessibility bus.
session_folders
export NO_AT_BRIDGE=1 GTK_A11Y=none

# At scale 2 the screen is twice as large, so that the panel (about 590 points high) fits under the tray.
session_xvfb $(( 1280 * scale ))x$(( 800 * scale ))

session_bus "$work/bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

session_daemon "$daemon"
session_log monitor "$work/monitor.log"

# The host, in the look and at the scale asked.
dark=false; [ "$look" = dark ] && dark=true
tray=""  # the host's window that holds the icons
case $host in
  trayer|trayer-small)
    tint=0xe8e8e8; $dark && tint=0x2b2b2b
    height=$(( 26 * scale )); [ "$host" = trayer-small ] && height=14
    trayer --edge top --align right --widthtype request --height $height --SetDockType true \
      --transparent true --alpha 0 --tint $tint >"$work/host.log" 2>&1 & pids+=($!)
    session_log host "$work/host.log"
    findtray() { tray=$(xdotool search --class '^trayer$' | while read -r w; do
      xwininfo -id "$w" | grep 'Map State: IsViewable' >/dev/null && echo "$w"; done | head -n 1); [ -n "$tray" ]; }
    ;;
  xfce-*)
    mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
    cat >"$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="$dark"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="icon-size" type="int" value="22"/>
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
XML
    panelbus=$DBUS_SESSION_BUS_ADDRESS
    if [ "$host" = xfce-xembed ]; then session_bus "$work/panelbus"; panelbus=$(head -n 1 "$work/panelbus"); fi
    # startpanel: the panel, its log in host.log, or host-N.log for its Nth start.
    starts=0
    startpanel() {
      starts=$(( starts + 1 )); hostlog=$work/host.log; [ $starts -eq 1 ] || hostlog=$work/host-$starts.log
      DBUS_SESSION_BUS_ADDRESS=$panelbus GDK_SCALE=$scale xfce4-panel --disable-wm-check >"$hostlog" 2>&1 &
      panel_pid=$!; pids+=($panel_pid)
      session_log "host (start $starts)" "$hostlog"
    }
    startpanel
    # The status tray runs in a plugin process of its own, in a window of the panel.
    findtray() { tray=$(xdotool search --classname '^wrapper-2.0$' | while read -r w; do
      xwininfo -id "$w" | grep 'Map State: IsViewable' >/dev/null && echo "$w"; done | head -n 1); [ -n "$tray" ]; }
    ;;
esac
waitfor $patience findtray || fail "the tray did not appear"
# The monitor looks for a tray once, as it starts: the host must be ready for icons before that, not merely shown.
if [ "$host" = xfce-sni ]; then
  # The watcher says a host shows its items (what the monitor asks too).
  hostregistered() { local reply; reply=$(dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher \
    /StatusNotifierWatcher org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:IsStatusNotifierHostRegistered); grep -q 'boolean true' <<<"$reply"; }
  waitfor $patience hostregistered || fail "no StatusNotifierItem host registered with a watcher on the bus"
else
  # An X11 tray manages icons once it owns the tray selection of the screen, a moment after its window maps.
  trayselection() { python3 -c '
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x.XOpenDisplay(None)
sys.exit(0 if display and x.XGetSelectionOwner(display, x.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)) else 1)'; }
  waitfor $patience trayselection || fail "the tray did not take the tray selection"
fi

appearance=(); [ "$desktop" = dark ] && appearance=(--appearance dark)  # the desktop's preference: no portal runs here
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale KORVEL_MONITOR_LOG_FILE="$work/monitor.log" \
  "$monitor" "${appearance[@]}" >"$work/monitor.out" 2>&1 & monitor_pid=$!
pids+=($monitor_pid)

geometry() {  # geometry WINDOW -> "x y width height"
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
quit() {  # Korvel's quit request on the session bus ends the program.
  "$monitor" --quit >"$work/quit.log" 2>&1 || { cat "$work/quit.log"; fail "the quit request failed"; }
  waitfor $patience bash -c "! kill -0 $monitor_pid" || fail "the monitor did not quit"
  wait "$monitor_pid" || fail "the monitor ended with status $?"
}
if [ "$host" = trayer-small ]; then
  # Icons of 12 points: no figure could be read in them, so the items go to the strip window for good.
  strip=""
  findstrip() { strip=$(xdotool search --onlyvisible --name '^Status items' | head -n 1); [ -n "$strip" ]; }
  waitfor $patience findstrip || fail "the strip window did not take the items from a tray too small"
  grep -q "too little room for a figure" "$work/monitor.log" || fail "the move to the strip was not logged"
  read -r sx sy sw sh <<<"$(geometry "$strip")"
  [ "$sw" -gt 40 ] || fail "the strip shows no item (width $sw)"
  left() { ! xwininfo -root -tree | grep '"Korvel Monitor": ("korvel-monitor"' >/dev/null; }
  waitfor $patience left || fail "icons stayed in the tray beside the strip"
  quit
  echo "end to end ($host): the strip at ${sx},${sy} ${sw}x${sh} took the items from a tray of 12-point icons; quit"
  exit 0
fi
# The icons: four, each in a square of at least 16 points.
icons=()
case $host in
  xfce-sni)
    items() { dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
      org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher string:RegisteredStatusNotifierItems |
      grep -o 'org.kde.StatusNotifierItem-[0-9-]*' | sort -u; }
    fouritems() { [ "$(items | wc -l)" -eq 4 ]; }
    waitfor $patience fouritems || fail "the tray does not hold four items ($(items | wc -l))"
    # Each item's title is its figure in words; one of them has a percentage once data arrived.
    titles() { for item in $(items); do dbus-send --session --print-reply --dest="$item" /StatusNotifierItem \
      org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierItem string:Title | grep -o '"[^"]*"'; done; }
    percent() { local all; all=$(titles); grep -Eq '[0-9]+ ?%' <<<"$all"; }
    waitfor $patience percent || fail "no item's title carries a figure: $(titles | tr '\n' ' ')"
    # The tray's window as it is now: a plugin started again would have a new one.
    wide() { findtray && read -r tx ty tw th <<<"$(geometry "$tray")" && [ "$tw" -ge $(( 4 * 16 * scale )) ]; }
    # The status tray keeps the names of the items it knows in its settings and writes each new name at once.
    # When two of those writes overlap (items that come together on a loaded machine), its settings library
    # may take the later one back (it warns so) and hand the tray the list of before: the tray then lays out
    # only the items named there, for good, although it holds every item and the settings store names them
    # all. The panel started again reads the whole list, and a user who misses icons restarts the panel. So the
    # panel is restarted here, each run, and then must show all four; before that, its own word that it lost
    # track is the one excuse for a narrow tray.
    forgot() { grep -q 'known-items": Operation was cancelled' "$hostlog"; }
    settled() { wide || forgot; }
    waitfor $patience settled || fail "the tray did not make room for four icons"
    watcher() { dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.GetNameOwner string:org.kde.StatusNotifierWatcher | grep -o '":[^"]*"'; }
    stripshown() { xdotool search --onlyvisible --name '^Status items' >/dev/null 2>&1; }
    # While the panel is away the strip shows the items; once it is back they return to its tray.
    moves() { grep -c "$1" "$work/monitor.log" || true; }
    instrip() { [ "$(moves 'The tray is gone')" -eq "$restart" ] && stripshown; }
    inthetray() { [ "$(moves 'A tray runs now')" -eq "$restart" ] && ! stripshown; }
    # The monitor gives the restarted panel the items it had: the same names, so that the panel knows them
    # (the names it remembers hidden items by, and the list it lays out).
    before=$(items)
    for restart in 1 2 3; do
      old=$(watcher)
      kill "$panel_pid"
      waitfor $patience bash -c "! kill -0 $panel_pid" || fail "the panel did not stop"
      waitfor $patience bash -c '! dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep -q true' ||
        fail "the stopped panel's watcher stayed on the bus"
      waitfor $patience instrip || fail "the strip did not take the items while the panel was away"
      startpanel
      newwatcher() { local now; now=$(watcher) && [ "$now" != "$old" ]; }
      waitfor $patience newwatcher || fail "the restarted panel runs no watcher"
      sameitems() { [ "$(items)" = "$before" ]; }
      waitfor $patience sameitems ||
        fail "the restarted panel's watcher holds other items: $(items | tr '\n' ' ') (before: $(tr '\n' ' ' <<<"$before"))"
      waitfor $patience inthetray || fail "the items did not go back from the strip to the restarted panel"
      waitfor $patience settled || fail "the restarted panel did not make room for four icons"
      # Its word that it lost track again (it had to learn some name anew): a moment to lay them out, else
      # it is restarted once more.
      waitfor 10 wide && break
    done
    wide || fail "the panel kept losing track of the items ($restart restarts)"
    restarted=", the same after $restart restart(s) of the panel"
    waitfor $patience percent || fail "after the restart no item's title carries a figure: $(titles | tr '\n' ' ')"
    xwininfo -root -tree | grep '"Korvel Monitor": ("korvel-monitor"' >/dev/null && fail "X11 tray icons beside the items"
    ;;
  *)
    findicons() {
      mapfile -t icons < <(xwininfo -root -tree | grep '"Korvel Monitor": ("korvel-monitor"' | awk '{print $1}')
      [ ${#icons[@]} -eq 4 ] || return 1
      for icon in "${icons[@]}"; do
        read -r ix iy iw ih <<<"$(geometry "$icon")"
        [ "$iw" -ge $(( 16 * scale )) ] && [ "$ih" -ge $(( 16 * scale )) ] || return 1
      done
    }
    waitfor $patience findicons || fail "four tray icons of 16 points or more did not appear"
    ;;
esac
xdotool search --onlyvisible --name '^Status items' >/dev/null 2>&1 && fail "the strip window shows beside the tray"
grep -q "Missing Widgets" "$work/monitor.log" && fail "the item has no widgets"

# Live figures: what the tray shows changes between captures, twice (the first may be the first batch).
read -r tx ty tw th <<<"$(geometry "$tray")"
capture() { import -window root -crop "${tw}x${th}+${tx}+${ty}" +repage "$1"; }
capture "$work/tray-first.png"
changed() {
  capture "$work/tray-now.png"
  local differing
  differing=$(compare -metric AE "$work/tray-first.png" "$work/tray-now.png" null: 2>&1 || true)
  [ "${differing%% *}" != "0" ] || return 1
  mv "$work/tray-now.png" "$work/tray-first.png"
}
waitfor $patience changed || fail "the tray's figures did not change"
waitfor $patience changed || fail "the tray's figures changed only once"
# The marks stand out from the panel whatever the desktop's preference: light on a dark panel, dark on a light one
# (grey levels of the tray's brightest and darkest pixels).
read -r brightest darkest <<<"$(convert "$work/tray-first.png" -colorspace Gray -format '%[fx:maxima] %[fx:minima]' info:)"
if $dark; then
  awk -v v="$brightest" 'BEGIN { exit !(v > 0.6) }' || fail "no light marks on the dark panel (brightest $brightest)"
else
  awk -v v="$darkest" 'BEGIN { exit !(v < 0.4) }' || fail "no dark marks on the light panel (darkest $darkest)"
fi
name="tray-$host-$look-x$scale"
[ "$desktop" = "$look" ] || name="$name-on-a-$desktop-desktop"
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  capture "$shots/$name.png"
  convert "$shots/$name.png" -filter point -resize $(( 400 / scale ))% "$shots/$name-zoomed.png"
fi

# A click on the second icon opens the panel beside it (under it: the tray is at the top).
case $host in
  xfce-sni) cx=$(( tx + tw * 3 / 8 )) cy=$(( ty + th / 2 )) ;;
  *) read -r ix iy iw ih <<<"$(geometry "${icons[2]}")"; cx=$(( ix + iw / 2 )) cy=$(( iy + ih / 2 )) ;;
esac
xdotool mousemove $cx $cy click 1
panel=""
findpanel() { panel=$(xdotool search --onlyvisible --name '^Panel .*Korvel Monitor' | head -n 1); [ -n "$panel" ]; }
waitfor $patience findpanel || fail "no panel opened on a click on an icon"
read -r px py pw ph <<<"$(geometry "$panel")"
[ "$py" -ge $(( ty + th / 2 )) ] || fail "the panel (top $py) is not under the tray (${ty}+${th})"
[ "$px" -le "$cx" ] && [ $(( px + pw )) -ge "$cx" ] || fail "the panel ($px+$pw) is not beside the icon at $cx"
[ "$ph" -gt 100 ] || fail "the panel is empty (height $ph)"

if [ -n "$shots" ]; then
  sleep 1  # the panel's first frame settles; not part of any check
  import -window root "$shots/$name-screen.png"
fi

quit
echo "end to end ($host, $look, x$scale): four icons in the tray at ${tx},${ty} ${tw}x${th}${restarted:-}, panel at ${px},${py} ${pw}x${ph}; quit"
