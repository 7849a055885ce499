# A private session for one end-to-end run of our programs; sourced by the scripts beside the tests:
#
#   source "$(dirname "$0")/../../EndToEnd/session.sh"
#   e2e_begin dashboard "$tree"          # folders, environment, clean-up
#   e2e_bus                              # a private session bus
#   e2e_installed "$page" "$daemon"      # $work/bin/korvel and korvel-daemon, so the daemon accepts the page as ours
#   e2e_user_daemon "$work/bin/korvel-daemon"  # korvel-daemon --user, ready
#   e2e_run page "$work/bin/korvel" ...  # the program under test, to its end; its log is shown when the run fails
#   ...                                  # the script's own checks
#   e2e_end                              # every program ended in order, and how each ended checked
#
# How every program of ours ends is part of the test: a program run to its end (e2e_run) or stopped (e2e_stop,
# e2e_end: SIGTERM, which our programs honour as a normal quit) must end with the status expected of it (0
# unless the script says otherwise), not by a signal, within the patience, and without a sanitizer report in
# its log or report file; what our programs started themselves must end on SIGTERM too. A script that ends
# without e2e_end fails. Every folder (home, settings, data, cache, state, runtime) is the run's own and removed
# at the end, also when the run fails; whatever is left running then is ended, found by the run's runtime
# folder in its environment. Offscreen unless the caller sets DISPLAY and KORVEL_E2E_DISPLAY=1. Without
# dbus-daemon the script exits 77 (skipped). Every wait is generous (the machines that run the suite are busy).

patience=90
pids=()          # what the run started that is none of our programs (the bus, an X server): ended at the clean-up
e2e_logs=()
e2e_programs=()  # the labels of the programs of ours that e2e_start started, in the order they started
declare -A e2e_pid=()
e2e_ended=

fail() { echo "FAILED: $*" >&2; exit 1; }

# waitfor SECONDS COMMAND...: true once COMMAND succeeds, false when SECONDS pass first.
waitfor() {
  local limit=$(( $1 * 5 )); shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

# e2e_log LABEL FILE: a log whose end is printed when the run fails.
e2e_log() { e2e_logs+=("$1=$2"); }

# e2e_has_ended PID: the process is gone or a zombie (ended, not yet reaped).
e2e_has_ended() { [ ! -e "/proc/$1" ] || grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null; }

# The lines that begin a sanitizer's report. A leak the suppressions cover is only counted in the summary, which
# none of these begins.
e2e_report_pattern='ERROR: [A-Za-z]+Sanitizer|WARNING: ThreadSanitizer|runtime error:'

# e2e_sanitizer_reports FILE...: prints each file's sanitizer reports (from the first report line on) and is
# true when there was any. Files that do not exist are passed over.
e2e_sanitizer_reports() {
  local file found=1
  for file in "$@"; do
    [ -f "$file" ] && grep -qE "$e2e_report_pattern" "$file" || continue
    echo "--- sanitizer report in $file:"
    sed -nE "/$e2e_report_pattern/,\$p" "$file" | head -n 400
    found=0
  done
  return $found
}

# A sanitizer writes its reports to standard error, or to PATH.PID where its options set log_path=PATH. Such a
# path is pointed into the run's folder, so that the reports of every program of the run, also of those our
# programs start, are read here; they are copied to the caller's path at the end.
e2e_redirect_sanitizer_logs() {
  local name value prefix
  e2e_caller_log_path=
  mkdir -p "$work/sanitizer"
  local option='(^|[:, ])log_path=([^:, ]+)'
  for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS; do
    value=${!name:-}
    [[ "$value" =~ $option ]] || continue
    prefix=${BASH_REMATCH[2]}
    if [ "$prefix" = stderr ] || [ "$prefix" = stdout ]; then continue; fi
    e2e_caller_log_path=$prefix
    export "$name=${value/"log_path=$prefix"/"log_path=$work/sanitizer/report"}"
  done
}

# e2e_keep_sanitizer_logs: the run's report files, copied to where the caller's options asked for them.
e2e_keep_sanitizer_logs() {
  local file
  [ -n "${e2e_caller_log_path:-}" ] || return 0
  for file in "$work"/sanitizer/report.*; do
    [ -f "$file" ] && cp "$file" "$e2e_caller_log_path.${file##*.}" 2>/dev/null || true
  done
}

# e2e_start LABEL COMMAND...: starts a program of ours in the background with its output in $work/LABEL.log (shown
# when the run fails); e2e_stop or e2e_end ends it and checks how it ended.
e2e_start() {
  local label=$1; shift
  e2e_log "$label" "$work/$label.log"
  "$@" >"$work/$label.log" 2>&1 &
  e2e_pid[$label]=$!
  e2e_programs+=("$label")
}

# e2e_check_end LABEL PID STATUS EXPECTED [HOW]: fails unless the program ended with status EXPECTED and wrote no
# sanitizer report (into its log or its report file). HOW says what ended it, for the message.
e2e_check_end() {
  local label=$1 pid=$2 status=$3 expected=$4 how=${5:+ $5}
  if e2e_sanitizer_reports "$work/$label.log" "$work/sanitizer/report.$pid"; then
    fail "$label wrote a sanitizer report as it ran or ended$how (status $status)"
  fi
  [ "$status" -eq "$expected" ] && return 0
  if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
    fail "$label was ended by SIG$(kill -l $(( status - 128 )))$how, not with status $expected"
  fi
  fail "$label ended with status $status$how, not $expected"
}

# e2e_wait_end LABEL [EXPECTED [HOW]]: waits (with the patience) for a program e2e_start started to end, and checks
# its end (e2e_check_end; EXPECTED is 0 unless given). One that does not end in time is killed and fails the run.
e2e_wait_end() {
  local label=$1 expected=${2:-0} how=${3:-} pid=${e2e_pid[$1]:-} status=0
  [ -n "$pid" ] || fail "$label was not started, or has been waited for already"
  if ! waitfor $patience e2e_has_ended "$pid"; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    e2e_pid[$label]=
    fail "$label did not end within $patience s${how:+ $how}"
  fi
  wait "$pid" || status=$?
  e2e_pid[$label]=
  e2e_check_end "$label" "$pid" "$status" "$expected" "$how"
}

# e2e_stop LABEL [EXPECTED]: the orderly end of a program e2e_start started: SIGTERM (the quit our programs honour
# as a normal one), then e2e_wait_end with status EXPECTED (0 unless given).
e2e_stop() {
  local pid=${e2e_pid[$1]:-}
  [ -z "$pid" ] || e2e_has_ended "$pid" || kill -TERM "$pid" 2>/dev/null || true
  e2e_wait_end "$1" "${2:-0}" "after SIGTERM"
}

# e2e_strays: the processes the run's programs started that are still running (found by the run's runtime folder
# in their environment), less the bus, the X server and this shell.
e2e_strays() {
  local proc pid own
  for proc in /proc/[0-9]*; do
    pid=${proc#/proc/}
    [ "$pid" != $$ ] && [ "$pid" != "$BASHPID" ] || continue
    for own in "${pids[@]}"; do [ "$pid" != "$own" ] || continue 2; done
    e2e_has_ended "$pid" && continue
    tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qx "XDG_RUNTIME_DIR=$runtime" && echo "$pid"
  done
}

# e2e_end: the run's orderly end, once its own checks have passed. Every program e2e_start started that still runs
# gets SIGTERM, the last started first, and must end with status 0; what our programs started themselves (the
# daemon Korvel starts, a monitor) gets SIGTERM next and must end within the patience (no child of ours: its
# status cannot be read); at last no log of the run and no report file may hold a sanitizer report.
e2e_end() {
  local i label pid left=() stray
  for (( i = ${#e2e_programs[@]} - 1; i >= 0; i-- )); do
    label=${e2e_programs[i]}
    [ -z "${e2e_pid[$label]:-}" ] || e2e_stop "$label"
  done
  for pid in $(e2e_strays); do kill -TERM "$pid" 2>/dev/null || true; left+=("$pid"); done
  for pid in "${left[@]}"; do
    if ! waitfor $patience e2e_has_ended "$pid"; then
      stray=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null || true)
      fail "$stray(pid $pid), started by our programs, did not end within $patience s after SIGTERM"
    fi
  done
  local files=() entry
  for entry in "${e2e_logs[@]}"; do files+=("${entry#*=}"); done
  if e2e_sanitizer_reports "${files[@]}" "$work"/sanitizer/report.*; then
    fail "a program of the run wrote a sanitizer report"
  fi
  e2e_ended=1
}

e2e_cleanup() {
  local status=$?
  if [ $status -eq 0 ] && [ -z "$e2e_ended" ]; then
    echo "FAILED: the script ended without e2e_end, so how its programs end was not checked" >&2
    status=1
  fi
  local label pid
  for label in "${e2e_programs[@]}"; do
    pid=${e2e_pid[$label]:-}
    [ -z "$pid" ] || kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for label in "${e2e_programs[@]}"; do
    pid=${e2e_pid[$label]:-}
    [ -z "$pid" ] || waitfor 10 e2e_has_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do waitfor 10 e2e_has_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for proc in /proc/[0-9]*; do
    if tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qx "XDG_RUNTIME_DIR=$runtime"; then
      kill -KILL "${proc#/proc/}" 2>/dev/null || true
    fi
  done
  if [ $status -ne 0 ]; then
    local entry
    for entry in "${e2e_logs[@]}"; do
      echo "--- ${entry%%=*} log"; tail -n 40 "${entry#*=}" 2>/dev/null || true
    done
  fi
  e2e_keep_sanitizer_logs
  rm -rf "$work" "$runtime" ${e2e_home_made:+"$home"}
  exit $status
}

# e2e_as_ordinary_user MARKER ARGS...: the daemon acts for its caller only inside the caller's own home, and never
# in root's. Run as root, this reruns the calling script with ARGS as the first ordinary user who has a writable
# home (MARKER=1 in its environment) and does not return; without such a user it returns 1, and the caller checks
# that the daemon's refusal is reported instead. Returns 0 when not root or already rerun.
e2e_as_ordinary_user() {
  local marker=$1; shift
  [ "$(id -u)" = 0 ] && [ -z "${!marker:-}" ] || return 0
  local name uid dir
  while IFS=: read -r name _ uid _ _ dir _; do
    if [ "$uid" -ge 1000 ] && [ "$uid" -lt 65534 ] && [ -d "$dir" ] && runuser -u "$name" -- test -w "$dir"; then
      exec runuser -u "$name" -- env "$marker=1" PATH="$PATH" bash "$0" "$@"
    fi
  done < <(getent passwd)
  return 1
}

# e2e_home_in_own_home NAME: prints a new private folder inside the user's own home (from the password
# database), to give e2e_begin as the run's home; exits 77 (skipped) when the user has no writable home:
#   own=$(e2e_home_in_own_home clean)   # a plain assignment, so that the skip ends the script
e2e_home_in_own_home() {
  local real_home
  real_home=$(getent passwd "$(id -u)" | cut -d: -f6)
  [ -d "$real_home" ] && [ -w "$real_home" ] || { echo "skipped: no writable home folder for $(id -un)" >&2; exit 77; }
  mktemp -d "$real_home/.korvel-$1-e2e.XXXXXX"
}

# e2e_begin NAME TREE [HOME]: sets work (a folder in TREE/Testing, else in /tmp), runtime (short: socket paths
# have a length limit) and home (HOME when given, which the caller made and the clean-up removes; else a folder
# in work), exports the XDG folders inside home, and installs the clean-up.
e2e_begin() {
  local name=$1 tree
  tree=$(cd "$2" && pwd)  # absolute: the daemon takes only absolute program paths
  command -v dbus-daemon >/dev/null || { echo "skipped: dbus-daemon is missing (scripts/setup installs it)"; exit 77; }
  if mkdir -p "$tree/Testing" 2>/dev/null && [ -w "$tree/Testing" ]; then
    work=$(mktemp -d "$tree/Testing/$name-e2e.XXXXXX")
  else
    work=$(mktemp -d "/tmp/korvel-$name-e2e-work.XXXXXX")
  fi
  runtime=$(mktemp -d "/tmp/korvel-e2e.XXXXXX")
  if [ $# -ge 3 ]; then home=$3 e2e_home_made=1; else home=$work/home e2e_home_made=; fi
  trap e2e_cleanup EXIT
  chmod 700 "$runtime"
  mkdir -p "$work/bin" "$home/.config" "$home/.local/share" "$home/.local/state" "$home/.cache"
  chmod 700 "$home"
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
  export XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$runtime"
  if [ "${KORVEL_E2E_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=xcb
  else
    export QT_QPA_PLATFORM=offscreen
    unset DISPLAY
  fi
  unset WAYLAND_DISPLAY
  e2e_redirect_sanitizer_logs
}

# e2e_bus: a private session bus for the run.
e2e_bus() {
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 & pids+=($!)
  waitfor $patience test -s "$work/bus" || fail "dbus-daemon did not start"
  export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
}

# e2e_program NAME PATH: PATH linked (or copied) as $work/bin/NAME.
e2e_program() { ln "$2" "$work/bin/$1" 2>/dev/null || cp "$2" "$work/bin/$1"; }

# e2e_share PROGRAM: the build's data folder beside PROGRAM's ($work/share/korvel), as an installed program has.
e2e_share() {
  mkdir -p "$work/share"
  ln -s "$(cd "$(dirname "$1")/../share/korvel" && pwd)" "$work/share/korvel"
}

# e2e_installed PROGRAM DAEMON: PROGRAM as $work/bin/korvel and DAEMON as $work/bin/korvel-daemon, with the build's
# data folder beside them, as an installed pair has them.
e2e_installed() {
  e2e_program korvel "$1"
  e2e_program korvel-daemon "$2"
  e2e_share "$2"
}

# e2e_user_daemon DAEMON [OPTIONS...]: korvel-daemon in user mode that accepts $work/bin/korvel (and what the
# options add), ready to serve.
e2e_user_daemon() {
  local daemon=$1; shift
  e2e_start daemon "$daemon" --user --stderr --program-path "korvel=$work/bin/korvel" "$@"
  waitfor $patience grep -q "Daemon ready" "$work/daemon.log" || fail "the daemon did not become ready"
}

# e2e_run LABEL PROGRAM ARGS...: runs the program under test to its end with its output in $work/LABEL.log,
# shows its FAILED and "end to end" lines, and fails when it ended with another status than 0, by a signal, or
# with a sanitizer report (e2e_check_end).
e2e_run() {
  local label=$1 pid status=0; shift
  e2e_log "$label" "$work/$label.log"
  ${KORVEL_E2E_WRAPPER:-} "$@" >"$work/$label.log" 2>&1 & pid=$!
  pids+=($pid)
  wait "$pid" || status=$?
  grep -E "^(FAILED|end to end)" "$work/$label.log" || true
  [ -z "${KORVEL_E2E_KEEP_LOG:-}" ] || cp "$work/$label.log" "$KORVEL_E2E_KEEP_LOG"
  e2e_check_end "$label" "$pid" "$status" 0
}
