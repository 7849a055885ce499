# A private session for one end-to-end run of our programs; sourced by the scripts beside the tests:
#
#   source "$(dirname "$0")/../../EndToEnd/session.sh"
#   e2e_begin dashboard "$tree"          # folders, environment, clean-up
#   e2e_bus                              # a private session bus
#   e2e_program korvel "$page"           # $work/bin/korvel, so the daemon accepts it as our program
#   e2e_share "$daemon"                  # the build's data folder beside it
#   e2e_user_daemon "$daemon"            # korvel-daemon --user, ready
#   e2e_run page "$work/bin/korvel" ...  # the program under test; its log is shown when the run fails
#
# Every folder (home, settings, data, cache, state, runtime) is the run's own and removed at the end, also
# when the run fails; whatever the programs started is ended, found by the run's runtime folder in its
# environment. Offscreen unless the caller sets DISPLAY and KORVEL_E2E_DISPLAY=1. Without dbus-daemon the
# script exits 77 (skipped). Every wait is generous (the machines that run the suite are busy).

patience=90
pids=()
e2e_logs=()

fail() { echo "FAILED: $*" >&2; exit 1; }

# waitfor SECONDS COMMAND...: true once COMMAND succeeds, false when SECONDS pass first.
waitfor() {
  local limit=$(( $1 * 5 )); shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

# e2e_log LABEL FILE: a log whose end is printed when the run fails.
e2e_log() { e2e_logs+=("$1=$2"); }

e2e_cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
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
  rm -rf "$work" "$runtime" ${e2e_home_made:+"$home"}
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

# e2e_user_daemon DAEMON [OPTIONS...]: korvel-daemon in user mode that accepts $work/bin/korvel (and what the
# options add), ready to serve.
e2e_user_daemon() {
  local daemon=$1; shift
  e2e_log daemon "$work/daemon.log"
  "$daemon" --user --stderr --program-path "korvel=$work/bin/korvel" "$@" >"$work/daemon.log" 2>&1 & pids+=($!)
  waitfor $patience grep -q "Daemon ready" "$work/daemon.log" || fail "the daemon did not become ready"
}

# e2e_run LABEL PROGRAM ARGS...: runs the program under test to its end with its output in $work/LABEL.log,
# shows its FAILED and "end to end" lines, and fails when it ended with another status than 0.
e2e_run() {
  local label=$1 pid status=0; shift
  e2e_log "$label" "$work/$label.log"
  ${KORVEL_E2E_WRAPPER:-} "$@" >"$work/$label.log" 2>&1 & pid=$!
  pids+=($pid)
  wait "$pid" || status=$?
  grep -E "^(FAILED|end to end)" "$work/$label.log" || true
  [ -z "${KORVEL_E2E_KEEP_LOG:-}" ] || cp "$work/$label.log" "$KORVEL_E2E_KEEP_LOG"
  [ $status -eq 0 ] || fail "the $label program ended with status $status"
}
