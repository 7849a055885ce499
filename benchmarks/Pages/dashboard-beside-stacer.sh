#!/usr/bin/env bash
# Korvel showing its dashboard beside its daemon, against Stacer showing its dashboard, in alternating runs. Each
# program runs under a private Xvfb and session bus with fresh settings; Korvel runs against `korvel-daemon --user`
# started first and opens on the dashboard. After the settling time, the processor time per second over the
# sample of Korvel and of the daemon (and of Stacer), each with the children it has reaped (Stacer reads its figures
# through `ps` and friends), and Korvel's resident memory at the end of the sample. Prints each run; the last line
# holds Korvel's median run (by its sum), Stacer's median and Korvel's median memory:
#   dashboard <a> ms/s (korvel <k> + daemon <d>), stacer <s> ms/s, ratio <a/s>, korvel <m> MB
#
#   benchmarks/Pages/dashboard-beside-stacer.sh [build folder (build/release)]
#   KORVEL_BENCH_SETTLE (20 s), KORVEL_BENCH_SAMPLE (30 s), KORVEL_BENCH_ROUNDS (3)
#
# Installs stacer from Debian when it is missing (as root, or through sudo). Needs Xvfb, xdotool and dbus-daemon
# (scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
settle=${KORVEL_BENCH_SETTLE:-20} sample=${KORVEL_BENCH_SAMPLE:-30} rounds=${KORVEL_BENCH_ROUNDS:-3}
. "$root/benchmarks/Pages/session.sh"
check_setup dashboard-beside-stacer
work=$(mktemp -d /tmp/korvel-dashboard-bench.XXXXXX)
cleanup() { stop_session; rm -rf "$work"; }
trap cleanup EXIT

measure() {  # name, with daemon (0/1), command...
  local name=$1 with_daemon=$2; shift 2
  start_session "$name-$round"
  [ "$with_daemon" = 1 ] && start_daemon "$name-$round"
  start_program "$name-$round" "$@"
  sleep "$settle"
  local p0 d0=0; p0=$(cpu_ticks "$ppid_"); [ "$dpid" != 0 ] && d0=$(cpu_ticks "$dpid")
  sleep "$sample"
  local p1 d1=0; p1=$(cpu_ticks "$ppid_"); [ "$dpid" != 0 ] && d1=$(cpu_ticks "$dpid")
  local rss; rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$ppid_/status")
  awk -v n="$name" -v r="$round" -v m="$rss" -v p="$((p1 - p0))" -v d="$((d1 - d0))" -v hz="$ticks" -v w="$sample" \
    'BEGIN { own = p * 1000 / hz / w; daemon = d * 1000 / hz / w
             printf "%-6s %-8s %10.2f ms/s %10.2f ms/s %10.2f ms/s %10.1f MB\n", r, n, own, daemon, own + daemon, m / 1024
             printf "%s %.2f %.2f %.2f %.1f\n", n, own, daemon, own + daemon, m / 1024 > "/dev/stderr" }' 2>>"$work/results"
  stop_session
}

: >"$work/results"
echo "$rounds rounds, settle ${settle} s, sample ${sample} s, $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %-8s %15s %15s %15s %13s\n' round program "own CPU" "daemon" "total" "RSS"
for round in $(seq "$rounds"); do
  measure korvel 1 "$build/bin/korvel"
  measure stacer 0 stacer
done
column() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/results" | median; }
# Korvel's figures come from its median run (by the sum), so the parts add up to the whole.
read -r korvel daemon ours < <(awk '$1 == "korvel" { print $4, $2, $3 }' "$work/results" | sort -g |
  awk '{ r[NR] = $2 " " $3 " " $1 } END { print r[int((NR + 1) / 2)] }')
memory=$(column korvel 5) stacer=$(column stacer 4)
awk -v a="$ours" -v k="$korvel" -v d="$daemon" -v s="$stacer" -v m="$memory" \
  'BEGIN { printf "dashboard %.1f ms/s (korvel %.1f + daemon %.1f), stacer %.1f ms/s, ratio %.2f, korvel %.1f MB\n",
                  a, k, d, s, (s > 0 ? a / s : 0), m }'
