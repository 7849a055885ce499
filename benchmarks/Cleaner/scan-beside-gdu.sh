#!/usr/bin/env bash
# The cleaner's directory scanner beside gdu over the same tree, warm cache, run in turn (ours, gdu, ours, ...).
# Both read the whole tree and sum file sizes (gdu with apparent sizes); neither crosses into other file systems
# here. Prints the median wall time of each, their ratio, the entries each counted (gdu's without its links and
# special files, which are not entries for the scanner), the byte totals, and the driver's peak memory.
#
#   benchmarks/Cleaner/scan-beside-gdu.sh [build folder (build/bench)] [tree (a fresh copy of /usr)] [runs (7)]
#
# Build the driver first: cmake --preset bench && cmake --build --preset bench --target korvel-scan-tree
set -euo pipefail

build=${1:-build/bench}
tree=${2:-}
runs=${3:-7}
driver="$build/benchmarks/korvel-scan-tree"
[ -x "$driver" ] || { echo "no $driver: cmake --build --preset bench --target korvel-scan-tree" >&2; exit 1; }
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
if [ -z "$tree" ]; then
  tree="$work/usr"
  cp -a /usr "$tree"
fi

# Entries and bytes as gdu saw them: every folder below the root and every regular file (hard links included,
# as the scanner lists each), from its JSON export.
gdu -n -p -a -o "$work/gdu.json" "$tree" >/dev/null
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
        size += node.get("asize", 0)
walk(data[3], True)
print(entries, size)
PY
)

now() { date +%s%N; }
ours=()
theirs=()
peak_kb=0
line=""
for _ in $(seq 2); do "$driver" "$tree" >/dev/null; gdu -n -p -a -s "$tree" >/dev/null; done  # warm the caches
for _ in $(seq "$runs"); do
  t0=$(now); line=$("$driver" "$tree"); t1=$(now)
  ours+=($((t1 - t0)))
  kb=$(echo "$line" | awk '{ print $8 }')
  [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb
  t0=$(now); gdu -n -p -a -s "$tree" >/dev/null; t1=$(now)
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
