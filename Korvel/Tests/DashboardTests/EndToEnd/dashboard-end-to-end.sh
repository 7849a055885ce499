#!/usr/bin/env bash
# The dashboard in the real window against korvel-daemon --user, offscreen, on a private session bus:
#   dashboard-end-to-end.sh PAGE-PROGRAM KORVEL-DAEMON BUILD-TREE [page options: --dark, --grab OUT.png]
# PAGE-PROGRAM is linked (or copied) as "korvel", so the daemon accepts it as our program. Exits 77 (skipped)
# without dbus-daemon.
set -euo pipefail
page=$1 daemon=$2 tree=$3
shift 3
source "$(dirname "$0")/../../EndToEnd/session.sh"

e2e_begin dashboard "$tree"
e2e_installed "$page" "$daemon"
e2e_bus
e2e_user_daemon "$work/bin/korvel-daemon"
e2e_run page "$work/bin/korvel" "$work/bin/korvel-daemon" "$@"
e2e_end
echo "dashboard end to end: passed"
