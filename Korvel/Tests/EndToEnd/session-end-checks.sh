#!/usr/bin/env bash
# The end checks of session.sh against stand-in programs: each case is a small run that starts one, ends it as the
# end-to-end scripts do, and must pass or fail with the expected message. So a status, a signal, a hang, a
# sanitizer report (in the log or in a report file) and a process left behind are each seen, and a report file
# that holds only the suppressions' summary is not taken for a fault.
#   session-end-checks.sh BUILD-TREE
# Exits 77 (skipped) without dbus-daemon, which every run's set-up asks for.
set -euo pipefail
tree=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is missing (scripts/setup installs it)"; exit 77; }
scratch=$(mktemp -d /tmp/korvel-session-checks.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# Stand-ins: each says "ready" once it waits for SIGTERM, and then does what its name says.
standin() { printf '%s\n' "$2" >"$scratch/$1"; }
standin quits "trap 'exit 0' TERM; echo ready; while :; do sleep 0.1; done"
standin exits-3 "trap 'exit 3' TERM; echo ready; while :; do sleep 0.1; done"
standin crashes "trap 'trap - SEGV; kill -SEGV \$\$' TERM; echo ready; while :; do sleep 0.1; done"
standin hangs "trap '' TERM; echo ready; while :; do sleep 0.1; done"
standin asan-on-stderr "trap 'echo \"==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\" >&2; exit 0' TERM
echo ready; while :; do sleep 0.1; done"
standin ubsan-on-stderr "trap 'echo \"Frame.cpp:12:9: runtime error: member call on null pointer\" >&2; exit 0' TERM
echo ready; while :; do sleep 0.1; done"
# A report file where the sanitizer options' log_path points (PATH.PID), as a sanitizer writes it.
report='path=$(sed -E "s/.*log_path=([^:]*).*/\1/" <<<"$ASAN_OPTIONS"); printf "%s\n" "$@" >"$path.$$"'
standin suppressed-only "set -- ----- 'Suppressions used:' '  count      bytes template' '      1         64 libfontconfig.so'
$report; exec bash $scratch/quits"
standin leak-in-file "set -- '==9==ERROR: LeakSanitizer: detected memory leaks' 'Direct leak of 24 byte(s)'
$report; exec bash $scratch/quits"
# A process of its own that outlives it and ignores SIGTERM, found by the run's runtime folder.
standin leaves-a-stray "setsid bash $scratch/hangs </dev/null >/dev/null 2>&1 &
exec bash $scratch/quits"

# run NAME BODY [ASAN_OPTIONS]: a run of session.sh with BODY (shell commands) after its set-up; prints its output.
# In BODY, "started STAND-IN" starts a stand-in as the program "program" and waits until it is ready.
run() {
  local name=$1 body=$2
  cat >"$scratch/$name.sh" <<EOF
set -euo pipefail
source "$here/session.sh"
patience=8
e2e_begin session-checks "$tree"
started() { e2e_start program bash "\$1"; waitfor 10 grep -qx ready "\$work/program.log"; }
$body
EOF
  env ${3:+ASAN_OPTIONS="$3"} bash "$scratch/$name.sh" 2>&1
}

failures=0
# expect NAME OUTCOME BODY [ASAN_OPTIONS]: OUTCOME is "passes" or (a part of) the FAILED message the run must end with.
expect() {
  local name=$1 outcome=$2 output status=0
  output=$(run "${name// /-}" "$3" "${4:-}") || status=$?
  if [ "$outcome" = passes ]; then
    [ $status -eq 0 ] && { echo "ok: $name passes"; return; }
  elif [ $status -ne 0 ] && grep '^FAILED: ' <<<"$output" | grep -qF "$outcome"; then
    echo "ok: $name fails: $outcome"
    return
  fi
  echo "WRONG: $name (status $status) should have ended as: $outcome"
  sed 's/^/    /' <<<"$output"
  failures=$((failures + 1))
}

s=$scratch
expect "quit on SIGTERM" passes "started $s/quits; e2e_end"
expect "status 3" "program ended with status 3 after SIGTERM, not 0" "started $s/exits-3; e2e_end"
expect "expected status" passes "started $s/exits-3; e2e_stop program 3; e2e_end"
expect "crash" "program was ended by SIGSEGV after SIGTERM" "started $s/crashes; e2e_end"
expect "hang" "program did not end within 8 s after SIGTERM" "started $s/hangs; e2e_end"
expect "address report on standard error" "program wrote a sanitizer report" \
  "started $s/asan-on-stderr; e2e_end"
expect "undefined behaviour on standard error" "program wrote a sanitizer report" \
  "started $s/ubsan-on-stderr; e2e_end"
expect "only suppressed leaks in the report file" passes \
  "started $s/suppressed-only; e2e_end" "log_path=$s/caller-reports"
expect "leak in the report file" "program wrote a sanitizer report" \
  "started $s/leak-in-file; e2e_end" "detect_leaks=1:log_path=$s/caller-reports"
# The reports are kept where the caller's options asked for them.
ls "$s"/caller-reports.* >/dev/null 2>&1 || { echo "WRONG: no report file kept at the caller's log_path"; failures=$((failures + 1)); }
expect "a process left behind" "did not end within 8 s after SIGTERM" \
  "started $s/leaves-a-stray; sleep 0.5; e2e_end"
expect "program under test" "page ended with status 1, not 0" "e2e_run page bash -c 'exit 1'; e2e_end"
expect "no orderly end" "the script ended without e2e_end" "started $s/quits"

[ $failures -eq 0 ] || { echo "FAILED: $failures of the cases did not end as they should"; exit 1; }
echo "session end checks: passed"
