#!/usr/bin/env bash
# SIGTERM (what a session manager sends at logout) ends korvel and korvel-monitor as a normal quit: exit status 0,
# not 143, and no sanitizer report. Each runs offscreen on a private session bus with folders of its own; it is
# ready once it owns its name on the bus. What korvel starts itself (its daemon, the monitor) must end on SIGTERM
# as well.
#   sigterm-end-to-end.sh KORVEL KORVEL-MONITOR BUILD-TREE
# Exits 77 (skipped) without dbus-daemon or dbus-send. Every wait is generous; nothing is left running.
set -euo pipefail
korvel=$1 monitor=$2 tree=$3
for tool in dbus-daemon dbus-send; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
source "$(dirname "$0")/../EndToEnd/session.sh"

e2e_begin sigterm "$tree"
e2e_bus

owns() {  # owns PREFIX: some name on the bus begins with PREFIX
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames | grep -q "string \"$1"
}

# terminated NAME PROGRAM BUS-NAME: starts the program, sends SIGTERM once it is up, expects status 0.
terminated() {
  local name=$1 program=$2 busname=$3
  e2e_start "$name" "$program"
  waitfor $patience owns "$busname" || fail "$name did not come up"
  e2e_stop "$name"
  echo "$name: SIGTERM ended it with status 0"
}

terminated korvel-monitor "$monitor" "org.brenlow.KorvelMonitor"
terminated korvel "$korvel" "org.brenlow.Korvel"
e2e_end
