#!/usr/bin/env bash
# Whether the intro pages look as they did: KorvelIntroFrames writes each page's frames at fixed times of a test
# clock (light and dark), as the window's own picture holds them after each frame, under a private Xvfb; the first
# run into an empty reference folder keeps them there, and each later run writes them anew and compares them with
# the reference pixel by pixel, within a tolerance of a few levels (the pages draw their prism and blocks with
# their own rounding). The last line says "looks unchanged" or "looks differ"; the exit status follows it.
#
#   benchmarks/Pages/intro-looks.sh [build folder (build/bench)] [reference folder (/tmp/korvel-intro-looks)]
#   KORVEL_LOOKS_TOLERANCE (2 levels), KORVEL_LOOKS_PAGES (Clean,Optimize,Uninstaller,Trim), KORVEL_LOOKS_FRAMES (60)
#   KORVEL_LOOKS_SIZE (980x612), KORVEL_LOOKS_SCALE (1)
#
# To compare a change: run it on a build of the code before the change (the reference is written), then on a build
# with the change. Needs Xvfb and dbus-daemon (scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/bench}" && pwd)
reference=${2:-/tmp/korvel-intro-looks}
tolerance=${KORVEL_LOOKS_TOLERANCE:-2}
pages=${KORVEL_LOOKS_PAGES:-Clean,Optimize,Uninstaller,Trim}
frames=${KORVEL_LOOKS_FRAMES:-60}
size=${KORVEL_LOOKS_SIZE:-980x612}
scale=${KORVEL_LOOKS_SCALE:-1}
program=$build/benchmarks/KorvelIntroFrames
[ -x "$program" ] || { echo "no $program: cmake --build --preset bench --target KorvelIntroFrames" >&2; exit 1; }
. "$root/benchmarks/Pages/session.sh"
work=$(mktemp -d /tmp/korvel-looks.XXXXXX)
cleanup() { stop_session; rm -rf "$work"; }
trap cleanup EXIT

write() {  # folder: the frames of every page, light and dark
  mkdir -p "$1"
  for appearance in light dark; do
    start_session "frames-$appearance"
    QT_SCALE_FACTOR=$scale "$program" --output "$1" --pages "$pages" --appearance "$appearance" --size "$size" \
      --frames "$frames" >"$work/frames-$appearance/program.log" 2>&1 ||
      { echo "KorvelIntroFrames failed: $(tail -n 3 "$work/frames-$appearance/program.log")" >&2; exit 1; }
    stop_session
  done
}

if [ -z "$(ls -A "$reference" 2>/dev/null)" ]; then
  write "$reference"
  echo "reference frames written to $reference ($(ls "$reference" | wc -l) frames)"
  exit 0
fi
write "$work/now"
QT_QPA_PLATFORM=offscreen "$program" --compare "$reference" "$work/now" --tolerance "$tolerance"
