#!/usr/bin/env bash
# Runs a program of ours as "korvel" against the recorded laptop (korvel-laptop-daemon), on a private runtime
# folder, home and session bus, so the hardware pages show a battery, two graphics processors, two displays, fans
# and 30 sensors on any machine:
#   run-with-laptop.sh PROGRAM LAPTOP-DAEMON BUILD-TREE [program arguments]
# PROGRAM is the real korvel (build/ci/bin/korvel) or a page test program; it is linked as "korvel" beside the
# stand-in, linked as "korvel-daemon", so both sides accept each other as our programs. The program gets the
# stand-in's path as its first argument when KORVEL_PASS_DAEMON=1 (the end-to-end page programs want it).
# Without DISPLAY the program runs offscreen. Exits 77 (skipped) without dbus-daemon. Ends with the program; its
# log's end is shown when it fails.
set -euo pipefail
program=$1 daemon=$2 tree=$(cd "$3" && pwd)
shift 3
[ -z "${DISPLAY:-}" ] || export KORVEL_E2E_DISPLAY=1
source "$(dirname "$0")/../../EndToEnd/session.sh"
trap 'exit 143' TERM INT

e2e_begin laptop "$tree"
e2e_program korvel "$program"
e2e_program korvel-daemon "$daemon"
mkdir -p "$work/share"
ln -s "$tree/share/korvel" "$work/share/korvel"
e2e_bus
e2e_user_daemon "$work/bin/korvel-daemon"

args=("$@")
[ "${KORVEL_PASS_DAEMON:-0}" = 1 ] && args=("$work/bin/korvel-daemon" "${args[@]}")
e2e_run program "$work/bin/korvel" "${args[@]}"
e2e_end
