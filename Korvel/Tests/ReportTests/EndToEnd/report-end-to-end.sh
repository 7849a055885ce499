#!/usr/bin/env bash
# The system report against korvel-daemon in user mode, offscreen, on a private session bus, with every folder
# (home, settings, data, runtime) of its own:
#   report-end-to-end.sh REPORT-PROGRAM KORVEL-DAEMON BUILD-TREE
# REPORT-PROGRAM is linked (or copied) as "korvel" in a folder of the build tree, so the daemon accepts it as our
# program (--program-path). Exits 77 (skipped) without dbus-daemon. Nothing is left running.
set -euo pipefail
program=$1 daemon=$2 tree=$3
source "$(dirname "$0")/../../EndToEnd/session.sh"

e2e_begin report "$tree"
e2e_program korvel "$program"
e2e_share "$daemon"
mkdir -p "$work/out"
e2e_bus
e2e_user_daemon "$daemon"
e2e_run report "$work/bin/korvel" "$work/out" "$daemon"
e2e_end
