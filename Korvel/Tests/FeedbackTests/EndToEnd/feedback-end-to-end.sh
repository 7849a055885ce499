#!/usr/bin/env bash
# The feedback page in the real window under Xvfb (offscreen without it), with a private home, settings and
# session bus, so nothing of the user's own is read or written:
#   feedback-end-to-end.sh PAGE-PROGRAM BUILD-TREE [page options: --dark, --grab-empty OUT.png, --grab OUT.png,
#                          --grab-detail OUT.png]
# Exits 77 (skipped) without dbus-daemon.
set -euo pipefail
page=$1 tree=$2
shift 2
caller_platform=${QT_QPA_PLATFORM:-}
source "$(dirname "$0")/../../EndToEnd/session.sh"

e2e_begin feedback "$tree"
e2e_bus
if command -v xvfb-run >/dev/null && [ -z "$caller_platform" ]; then
  export QT_QPA_PLATFORM=xcb
  e2e_run page xvfb-run -a -s "-screen 0 1400x1000x24" "$page" "$@"
else
  export QT_QPA_PLATFORM=${caller_platform:-offscreen}
  e2e_run page "$page" "$@"
fi
e2e_end
echo "feedback end to end: passed"
