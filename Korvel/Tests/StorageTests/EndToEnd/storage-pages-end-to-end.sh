#!/usr/bin/env bash
# Korvel's storage pages against korvel-daemon in user mode, on a private session bus, with every folder (home,
# settings, data, runtime) of its own:
#   storage-pages-end-to-end.sh PAGES-PROGRAM KORVEL-DAEMON BUILD-TREE [PROGRAM OPTIONS...]
# PAGES-PROGRAM is linked (or copied) as "korvel" in a folder of the build tree, so the daemon accepts it as our
# program (--program-path). Offscreen unless DISPLAY is set by the caller and KORVEL_E2E_DISPLAY=1. Exits 77
# (skipped) without dbus-daemon. Nothing is left running.
set -euo pipefail
pages=$1 daemon=$(realpath "$2") tree=$(cd "$3" && pwd)
shift 3
source "$(dirname "$0")/../../EndToEnd/session.sh"

e2e_begin storage-pages "$tree"
e2e_program korvel "$pages"
e2e_bus
e2e_user_daemon "$daemon"
e2e_run pages "$work/bin/korvel" --daemon "$daemon" "$@"
e2e_end
