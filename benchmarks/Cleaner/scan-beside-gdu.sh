#!/usr/bin/env bash
# The cleaner beside gdu over the same tree, run in turn (ours, gdu, ours, ...): first the bare directory scanner,
# then the cleaner's results page as a user opens it ("View Items": the clean scan, its result tree and the rows
# drawn, headless), with a warm cache and, as root, a cold one (the kernel's caches dropped before each run).
# The scanner and gdu read the whole tree and sum what the files take on disk (allocated blocks, a file of
# several names counted once; gdu's default, not its apparent sizes); neither crosses into other file systems
# here. Prints the median wall time of each, their ratio, the entries each counted (gdu's
# without its links and special files, which are not entries for the scanner), the byte totals, and the drivers'
# peak memory; the page's ratios are the LAST line.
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
#   cmake --preset bench && cmake --build --preset bench --target korvel-scan-tree korvel-clean-page
set -euo pipefail

build=${1:-build/bench}
tree=${2:-}
runs=${3:-7}
cold_runs=${KORVEL_SCAN_COLD_RUNS:-5}
driver="$build/benchmarks/korvel-scan-tree"
page="$build/benchmarks/korvel-clean-page"
for program in "$driver" "$page"; do
  [ -x "$program" ] || { echo "no $program: cmake --build --preset bench --target korvel-scan-tree korvel-clean-page" >&2; exit 1; }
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
cleanup() { rm -rf "$work"; }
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

# The results page over the home. What is compared is the page's own time, from shown to its results drawn: in
# the program the page opens in a window that is already up, so the driver's own start and end are left out
# (gdu's wall time keeps its start, a few milliseconds).
home="$tree"
if $own_copy; then
  mv "$tree/share" "$tree/.cache"
fi
# page_run prints the page's own time in ns; its line goes to $work/page.txt, one per run.
page_run() {
  local line; line=$("$page" "$home")
  echo "$line" >>"$work/page.txt"
  echo "$line" | awk '{ printf "%d\n", $8 * 1e9 }'
}
gdu_run() { local t0 t1; t0=$(now); gdu -n -p -s "$home" >/dev/null; t1=$(now); echo $((t1 - t0)); }
drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }
page_warm=(); gdu_warm=(); page_cold=(); gdu_cold=()
for _ in $(seq 2); do page_run >/dev/null; gdu_run >/dev/null; done  # warm the caches
for _ in $(seq "$runs"); do
  page_warm+=("$(page_run)")
  gdu_warm+=("$(gdu_run)")
done
for _ in $(seq "$cold_runs"); do
  drop_caches; page_cold+=("$(page_run)")
  drop_caches; gdu_cold+=("$(gdu_run)")
done
page_peak_kb=$(awk '{ if ($10 > p) p = $10 } END { print p + 0 }' "$work/page.txt")
echo "page: $(tail -n 1 "$work/page.txt" | cut -d' ' -f1-8)"
m_page=$(median "${page_warm[@]}")
m_gdu=$(median "${gdu_warm[@]}")
cold="no cold runs (root only)"
if [ "$cold_runs" -gt 0 ]; then
  cold=$(awk -v t="$(median "${page_cold[@]}")" -v g="$(median "${gdu_cold[@]}")" 'BEGIN {
    printf "cold %.3f s, gdu %.3f s, ratio %.2f", t / 1e9, g / 1e9, t / g }')
fi
awk -v t="$m_page" -v g="$m_gdu" -v c="$cold" -v p="$page_peak_kb" 'BEGIN {
  printf "page warm %.3f s, gdu %.3f s, ratio %.2f; %s; peak %.1f MB\n", t / 1e9, g / 1e9, t / g, c, p / 1024
}'
