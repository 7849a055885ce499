#!/usr/bin/env bash
# Korvel's monitor page against a real KorvelMonitor and korvel-daemon in user mode, offscreen, on a private
# session bus, with every folder (home, settings, data, runtime) of its own:
#   monitor-page-end-to-end.sh PAGE-PROGRAM KORVEL-MONITOR KORVEL-DAEMON BUILD-TREE
# PAGE-PROGRAM is linked (or copied) as "korvel" beside a "korvel-monitor" in a folder of the build tree, so the
# daemon accepts both as our programs (--program-path) and each accepts the other's notifications. Exits 77
# (skipped) without dbus-daemon. Every wait is generous; nothing is left running (a monitor the page started is
# no child of ours: the clean-up finds it by the run's runtime folder).
set -euo pipefail
page=$1 monitor=$2 daemon=$3 tree=$4
source "$(dirname "$0")/../../EndToEnd/session.sh"

e2e_begin monitor-page "$tree"
# The two programs side by side, with the build's data folder beside them.
e2e_program korvel "$page"
e2e_program korvel-monitor "$monitor"
e2e_share "$monitor"
e2e_log monitor "$work/monitor.log"
e2e_bus
e2e_user_daemon "$daemon" --program-path "korvel-monitor=$work/bin/korvel-monitor"
export KORVEL_MONITOR_LOG_FILE="$work/monitor.log"
e2e_run page "$work/bin/korvel" "$work/monitor.log"
e2e_end
