#!/usr/bin/env bash
# The cleaner beside gdu over the same tree, run in turn (ours, gdu, ours, ...): first the bare directory scanner,
# then the cleaner as a user meets it: Korvel's main window, the click on "View Items" on the Clean intro page to
# the results at rest (the scan, its result tree, the overlay's fade-out over the results and their drawing; the
# window shown on a private X server, as the program's is, in a process set up as the program's), and
# beside it the results page alone (shown to drawn, headless), with a warm cache and, as root, a cold one (the
# kernel's caches dropped before each run).
# The scanner and gdu read the whole tree and sum what the files take on disk (allocated blocks, a file of
# several names counted once; gdu's default, not its apparent sizes); neither crosses into other file systems
# here. Prints the median wall time of each, their ratio, the entries each counted (gdu's
# without its links and special files, which are not entries for the scanner), the byte totals, and the drivers'
# peak memory; the window's ratios are the LAST line.
#
#   benchmarks/Cleaner/scan-beside-gdu.sh [build folder (build/bench)] [tree (a fresh copy of /usr)] [runs (7)]
#
# The page's home: a given tree is read as a home folder as it is (its .cache is the cache folder, and so on);
# the fresh copy of /usr becomes one once the scanner has read it, its share folder renamed .cache (the cache
# folder, read whole by the page's size pass) and the rest left where it is (the home walk's visible folders).
#
#   KORVEL_SCAN_COLD_RUNS   cold runs of the page and of gdu (5; 0: none; only as root)
#
# Build the drivers first:
#   cmake --preset bench && cmake --build --preset bench --target korvel-scan-tree korvel-clean-page korvel-clean-window
set -euo pipefail

build=${1:-build/bench}
tree=${2:-}
runs=${3:-7}
cold_runs=${KORVEL_SCAN_COLD_RUNS:-5}
driver="$build/benchmarks/korvel-scan-tree"
page="$build/benchmarks/korvel-clean-page"
window="$build/benchmarks/korvel-clean-window"
for program in "$driver" "$page" "$window"; do
  [ -x "$program" ] || { echo "no $program: cmake --build --preset bench --target korvel-scan-tree korvel-clean-page korvel-clean-window" >&2; exit 1; }
done
[ "$(id -u)" = 0 ] || cold_runs=0
if ! command -v gdu >/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y gdu >/dev/null
  else
    echo "gdu is missing: sudo apt-get install gdu" >&2
    exit 1
  fi
fi
command -v python3 >/dev/null || { echo "python3 is missing (it reads gdu's export)" >&2; exit 1; }

work=$(mktemp -d /tmp/korvel-scan-bench-XXXXXX)
. "$(cd "$(dirname "$0")/../.." && pwd)/benchmarks/Pages/session.sh"
for tool in Xvfb dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "scan-beside-gdu: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
cleanup() { stop_session; rm -rf "$work"; }
trap cleanup EXIT
own_copy=false
if [ -z "$tree" ]; then
  tree="$work/usr"
  cp -a /usr "$tree"
  own_copy=true
fi

# Entries and bytes as gdu saw them: every folder below the root and every regular file (hard links included,
# as the scanner lists each), from its JSON export; the bytes are the files' disk usage, a file of several
# names counted once.
gdu -n -p -o "$work/gdu.json" "$tree" >/dev/null
read -r gdu_entries gdu_bytes < <(python3 - "$work/gdu.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
entries = 0
size = 0
def walk(node, top):
    global entries, size
    if isinstance(node, list):
        if not top:
            entries += 1
        for child in node[1:]:
            walk(child, False)
    elif not node.get("notreg"):
        entries += 1
        if not node.get("hlnkc"):  # gdu marks the names of a file after the one it counted
            size += node.get("dsize", 0)
walk(data[3], True)
print(entries, size)
PY
)

now() { date +%s%N; }
ours=()
theirs=()
peak_kb=0
line=""
for _ in $(seq 2); do "$driver" "$tree" >/dev/null; gdu -n -p -s "$tree" >/dev/null; done  # warm the caches
for _ in $(seq "$runs"); do
  t0=$(now); line=$("$driver" "$tree"); t1=$(now)
  ours+=($((t1 - t0)))
  kb=$(echo "$line" | awk '{ print $8 }')
  [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb
  t0=$(now); gdu -n -p -s "$tree" >/dev/null; t1=$(now)
  theirs+=($((t1 - t0)))
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
entries=$(echo "$line" | awk '{ print $2 }')
bytes=$(echo "$line" | awk '{ print $4 }')
echo "bytes $bytes (gdu $gdu_bytes)"
awk -v t="$m_ours" -v g="$m_theirs" -v n="$entries" -v ng="$gdu_entries" -v p="$peak_kb" 'BEGIN {
  printf "scan %.3f s, gdu %.3f s, ratio %.2f, entries %d (gdu %d), peak %.1f MB\n", t / 1e9, g / 1e9, t / g, n, ng, p / 1024
}'

# The cleaner over the home, in the window and alone. What is compared is the time the user waits, from the click
# on "View Items" to the results at rest: the window is already up, so its own start and end are left out (gdu's
# wall time keeps its start, a few milliseconds). The page alone times from shown to drawn.
home="$tree"
if $own_copy; then
  mv "$tree/share" "$tree/.cache"
fi
# timed_run DRIVER NAME prints the driver's own time in ns; its line goes to $work/NAME.txt, one per run.
timed_run() {
  local line
  if [ "$2" = window ]; then line=$(QT_QPA_PLATFORM=xcb "$1" "$home" 2>/dev/null)
  else line=$(QT_QPA_PLATFORM=offscreen "$1" "$home" 2>/dev/null); fi
  echo "$line" >>"$work/$2.txt"
  echo "$line" | awk '{ printf "%d\n", $8 * 1e9 }'
}
gdu_run() { local t0 t1; t0=$(now); gdu -n -p -s "$home" >/dev/null; t1=$(now); echo $((t1 - t0)); }
drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }
page_warm=(); window_warm=(); gdu_warm=(); window_cold=(); gdu_cold=()
start_session window-display  # the window's X server and session bus, for all its runs
for _ in $(seq 2); do timed_run "$window" window >/dev/null; gdu_run >/dev/null; done  # warm the caches
rm -f "$work/window.txt"
for _ in $(seq "$runs"); do  # in turn: the window, gdu, the page alone
  window_warm+=("$(timed_run "$window" window)")
  gdu_warm+=("$(gdu_run)")
  page_warm+=("$(timed_run "$page" page)")
done
for _ in $(seq "$cold_runs"); do
  drop_caches; window_cold+=("$(timed_run "$window" window)")
  drop_caches; gdu_cold+=("$(gdu_run)")
done
peak() { awk '{ if ($10 > p) p = $10 } END { printf "%.1f", (p + 0) / 1024 }' "$work/$1.txt"; }
# The window's milestones, medians over its warm runs: when its page was on screen, the scan ended, the overlay went.
milestones=$(head -n "$runs" "$work/window.txt" | awk '{ s[NR] = $12; c[NR] = $14; o[NR] = $16 }
  function med(a, n,   i, j, t) { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return a[int((n + 1) / 2)] }
  END { printf "shown %.3f s, scan ended %.3f s, overlay gone %.3f s", med(s, NR), med(c, NR), med(o, NR) }')
echo "window: $(tail -n 1 "$work/window.txt" | cut -d' ' -f1-6); after the click: $milestones"
echo "page alone: warm $(median "${page_warm[@]}" | awk '{ printf "%.3f", $1 / 1e9 }') s, peak $(peak page) MB"
m_window=$(median "${window_warm[@]}")
m_gdu=$(median "${gdu_warm[@]}")
cold="no cold runs (root only)"
if [ "$cold_runs" -gt 0 ]; then
  cold=$(awk -v t="$(median "${window_cold[@]}")" -v g="$(median "${gdu_cold[@]}")" 'BEGIN {
    printf "cold %.3f s, gdu %.3f s, ratio %.2f", t / 1e9, g / 1e9, t / g }')
fi
awk -v t="$m_window" -v g="$m_gdu" -v c="$cold" -v p="$(peak window)" 'BEGIN {
  printf "window warm %.3f s, gdu %.3f s, ratio %.2f; %s; peak %.1f MB\n", t / 1e9, g / 1e9, t / g, c, p
}'
