#!/usr/bin/env bash
# SIGTERM (what a session manager sends at logout) ends korvel and korvel-monitor as a normal quit: exit status 0,
# not 143. Each runs offscreen on a private session bus with folders of its own; it is ready once it owns its
# name on the bus.
#   sigterm-end-to-end.sh KORVEL KORVEL-MONITOR
# Exits 77 (skipped) without dbus-daemon or dbus-send. Every wait is generous; nothing is left running.
set -euo pipefail
korvel=$1 monitor=$2
for tool in dbus-daemon dbus-send; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing (scripts/setup installs it)"; exit 77; }
done
patience=90

work=$(mktemp -d /tmp/korvel-sigterm.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # What korvel started (the monitor, the daemon) is found by our private runtime folder in its environment.
  for proc in /proc/[0-9]*; do
    if tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qx "XDG_RUNTIME_DIR=$work/run"; then
      kill -KILL "${proc#/proc/}" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
waitfor() {
  local limit=$(( $1 * 5 )); shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

mkdir -m 700 -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 & pids+=($!)
waitfor $patience test -s "$work/bus" || fail "dbus-daemon did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")

owns() {  # owns PREFIX: some name on the bus begins with PREFIX
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames | grep -q "string \"$1"
}

# terminated NAME PROGRAM BUS-NAME: starts the program, sends SIGTERM once it is up, expects status 0.
terminated() {
  local name=$1 program=$2 busname=$3 pid status
  "$program" >"$work/$name.log" 2>&1 & pid=$!
  pids+=($pid)
  waitfor $patience owns "$busname" || { tail -n 20 "$work/$name.log"; fail "$name did not come up"; }
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  # The whole log: a sanitizer's report of a fault during the quit is long.
  [ "$status" -eq 0 ] || { cat "$work/$name.log"; fail "$name ended with status $status on SIGTERM"; }
  echo "$name: SIGTERM ended it with status 0"
}

terminated korvel-monitor "$monitor" "org.brenlow.KorvelMonitor"
terminated korvel "$korvel" "org.brenlow.Korvel"
