#!/usr/bin/env bash
# Rates the daemon's unit with systemd-analyze and fails when its exposure rises above the limit, or when
# systemd does not understand one of its lines (a misspelt directive would silently sandbox nothing).
# Usage: unit-security-check.sh <unit file> <highest allowed exposure>. Exits 77 (skipped) without systemd-analyze.
set -euo pipefail
unit=$1
limit=$2
if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "skipped: systemd-analyze is not installed (it comes with the systemd package)"
  exit 77
fi
[ -f "$unit" ] || { echo "no unit file at $unit" >&2; exit 1; }

report=$(mktemp)
trap 'rm -f "$report"' EXIT
# The rating is printed whatever its level; the exit status only says whether the threshold option was met.
systemd-analyze security --offline=true --no-pager "$unit" >"$report" 2>&1 || true
cat "$report"

if grep -Eiq "unknown (key|section)|failed to parse|invalid|ignoring|not supported|unknown lvalue" "$report"; then
  echo "FAIL: systemd-analyze did not accept every line of $unit (see above)" >&2
  exit 1
fi
level=$(sed -n 's/^.*Overall exposure level for [^:]*: \([0-9][0-9]*\.[0-9]\).*$/\1/p' "$report")
if [ -z "$level" ]; then
  echo "FAIL: no overall exposure level in the report" >&2
  exit 1
fi
if awk -v level="$level" -v limit="$limit" 'BEGIN { exit !(level > limit) }'; then
  echo "FAIL: exposure $level is above $limit" >&2
  exit 1
fi
echo "exposure $level (limit $limit)"
