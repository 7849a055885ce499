#!/usr/bin/env bash
# Korvel on a 1024 x 600 screen: its window opens whole on the screen and asks for no more than the screen as
# its minimum size, so its menu and close buttons can always be reached. Runs under a private X server and
# session bus with folders of its own.
#   small-screen-end-to-end.sh KORVEL
# Exits 77 (skipped) without Xvfb, xdotool, xwininfo, xprop or dbus-daemon. Every wait is generous.
set -euo pipefail
korvel=$1
for tool in Xvfb xdotool xwininfo xprop dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
patience=90
screen_w=1024 screen_h=600

work=$(mktemp -d /tmp/korvel-small-screen.XXXXXX)
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # What korvel started (the monitor, the daemon) is found by our private runtime folder in its environment.
  for proc in /proc/[0-9]*; do
    if tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qx "XDG_RUNTIME_DIR=$work/run"; then
      kill -KILL "${proc#/proc/}" 2>/dev/null || true
    fi
  done
  [ $status -eq 0 ] || { echo "--- korvel log"; tail -n 30 "$work/korvel.log" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
waitfor() {
  local limit=$(( $1 * 5 )); shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

# Never reset: a program that connects while the server resets is refused.
Xvfb -displayfd 3 -screen 0 ${screen_w}x${screen_h}x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 & pids+=($!)
waitfor $patience test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
waitfor $patience xwininfo -root || fail "Xvfb does not answer"

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 & pids+=($!)
waitfor $patience test -s "$work/bus" || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

mkdir -m 700 -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

"$korvel" >"$work/korvel.log" 2>&1 & pids+=($!)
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
echo "small screen: window at $x,$y ${w}x$h, minimum ${min_w}x$min_h on ${screen_w}x$screen_h"
