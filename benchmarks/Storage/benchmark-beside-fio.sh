#!/usr/bin/env bash
# The disk benchmark engine beside fio: sequential write then read of one file of the same size in the same folder,
# 1 MiB blocks, direct I/O, a data flush at the end of the write, measured in turn (ours then fio, fio then ours,
# ...) because a shared disk's speed swings from minute to minute. Prints each round and, last, the medians:
#   read <r> MB/s vs fio <fr> (ratio <r/fr>), write <w> MB/s vs fio <fw> (ratio <w/fw>)
#
#   benchmarks/Storage/benchmark-beside-fio.sh [build folder (build/bench)] [size MiB (1024)] [rounds (31)] [folder]
#
# Both sides time the same work, as strace shows: the write figure is the size over the 1 MiB O_DIRECT writes that
# extend a new, empty file plus the one flush after them (the engine's fdatasync, fio's end_fsync; fio's bandwidth
# is over its job's runtime, which ends after that fsync); the read figure is the size over the 1 MiB O_DIRECT reads
# of the file just written. Opening, creating and closing the file fall outside both. fio would preallocate its new
# file (fallocate=native) outside its timing, so that its timed writes only fill reserved space, while the engine
# allocates as it writes: fio runs with fallocate=none and allocates as it writes too.
#
# On a shared virtual disk single rounds swing 2x and more (reads now and then come from the host's cache), so the
# medians need many rounds; small files make them less stable. The folder defaults to a fresh one under /var/tmp (a
# disk, not tmpfs); everything written is removed at the end.
# Build the driver first: cmake --preset bench && cmake --build --preset bench --target korvel-disk-benchmark
set -euo pipefail

build=${1:-build/bench}
size=${2:-1024}
rounds=${3:-31}
parent=${4:-/var/tmp}
driver="$build/benchmarks/korvel-disk-benchmark"
[ -x "$driver" ] || { echo "no $driver: cmake --build --preset bench --target korvel-disk-benchmark" >&2; exit 1; }
if ! command -v fio >/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y fio >/dev/null
  else
    echo "fio is missing: sudo apt-get install fio" >&2
    exit 1
  fi
fi
command -v python3 >/dev/null || { echo "python3 is missing (it reads fio's JSON)" >&2; exit 1; }

work=$(mktemp -d "$parent/korvel-disk-bench-XXXXXX")
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

fio_mbps() {  # job kind (write|read) -> MB/s (10^6 bytes per second)
  fio --name="korvel-$1" --filename="$work/fio-test" --rw="$1" --bs=1M --size="${size}M" --direct=1 \
      --ioengine=sync --end_fsync=1 --fallocate=none --output-format=json |
    python3 -c 'import json, sys; job = json.load(sys.stdin)["jobs"][0]; kind = sys.argv[1]; print("%.1f" % (job[kind]["bw_bytes"] / 1e6))' "$1"
}

ours_w=(); ours_r=(); fio_w=(); fio_r=()
ours() {
  read -r _ w _ r < <("$driver" "$work" "$size" 1)
  ours_w+=("$(awk -v v="$w" 'BEGIN { printf "%.1f", v / 1e6 }')")
  ours_r+=("$(awk -v v="$r" 'BEGIN { printf "%.1f", v / 1e6 }')")
}
theirs() {
  fio_w+=("$(fio_mbps write)")
  fio_r+=("$(fio_mbps read)")
  rm -f "$work/fio-test"
}
for round in $(seq "$rounds"); do
  if [ $((round % 2)) = 1 ]; then ours; theirs; else theirs; ours; fi
  echo "round $round: ours write ${ours_w[-1]} read ${ours_r[-1]} MB/s, fio write ${fio_w[-1]} read ${fio_r[-1]} MB/s"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mw=$(median "${ours_w[@]}"); mr=$(median "${ours_r[@]}")
fw=$(median "${fio_w[@]}"); fr=$(median "${fio_r[@]}")
awk -v r="$mr" -v fr="$fr" -v w="$mw" -v fw="$fw" 'BEGIN {
  printf "read %.1f MB/s vs fio %.1f (ratio %.3f), write %.1f MB/s vs fio %.1f (ratio %.3f)\n", r, fr, r / fr, w, fw, w / fw
}'
