#!/usr/bin/env bash
# End to end under Xvfb, in user mode. korvel starts from a folder without the daemon beside it, so the daemon
# cannot run: after the 2 s check the onboarding sheet shows over the window. The daemon is then put in place
# and Enable Now pressed (Return on the sheet): korvel starts `korvel-daemon --user`, the sheet says all is done
# and closes 3 s later. A screenshot of each step goes to OUT_DIR.
#   onboarding-e2e.sh BUILD_DIR OUT_DIR [light|dark]      (needs xvfb, imagemagick, xdotool, dbus-daemon)
set -euo pipefail
build=$(cd "$1" && pwd); out=$2; theme=${3:-light}
mkdir -p "$out"
work=$(mktemp -d)
kpid=0 xpid=0 bus_pid=0
# korvel's own daemon child (started by Enable Now) is stopped with it.
trap 'kill $(pgrep -P $kpid 2>/dev/null) $kpid $xpid $bus_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/org.brenlow" "$work/bin"
for id in org.brenlow.Korvel org.brenlow.Korvel-debug; do
  echo "{\"settingsTheme\": \"$theme\"}" > "$XDG_CONFIG_HOME/org.brenlow/$id.json"
done
cp "$build/bin/korvel" "$work/bin/"
display=""
for n in $(seq 150 190); do [ -e /tmp/.X$n-lock ] || { display=":$n"; break; }; done
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 & xpid=$!
sleep 1
export DISPLAY=$display QT_QPA_PLATFORM=xcb
# A private session bus, so the single-instance name is ours alone.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile)
export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p); bus_pid=$(echo "$bus" | sed -n 2p)
"$work/bin/korvel" >"$work/korvel.log" 2>&1 & kpid=$!
sleep 5
import -window root "$out/1-sheet.png"
cp "$build/bin/korvel-daemon" "$work/bin/"
xdotool search --sync --onlyvisible --pid "$kpid" --name "" >/dev/null 2>&1 || true
sheet=$(xdotool search --onlyvisible --pid "$kpid" --name "" | tail -1)
xdotool windowactivate --sync "$sheet" 2>/dev/null || xdotool windowfocus --sync "$sheet" 2>/dev/null || true
xdotool key --window "$sheet" Return
sleep 3.4
import -window root "$out/2-all-done.png"
sleep 3
import -window root "$out/3-closed.png"
echo "screenshots in $out"
