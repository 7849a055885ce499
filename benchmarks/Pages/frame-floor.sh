#!/usr/bin/env bash
# What an animated page's frame costs beside Qt's own path at every frame. Each round runs Korvel on an animated
# page beside `korvel-daemon --user` and then KorvelFrameFloor (a bare window repainting a 64-point square) at the
# page's frame rate, each under its own private Xvfb and session bus with fresh settings, and reads the processor
# time of all their threads, and of the X server, from schedstat (nanoseconds), with the voluntary switches of
# Korvel's main thread and of Qt's X event reader. Rounds alternate the two so that a loaded machine weighs on both;
# medians. Each round also runs the bare window with a square of the page's own area a frame (the larger of what the
# page repaints and what it changes a frame, as KorvelIntroFrames --area counts it on a test clock stepped at the
# page's rate, measured once per page before the rounds): that same-area floor is what Qt's path costs a window
# putting as many pixels on the display at that rate. Per page, as on the development machine (a loaded virtual one):
#   Clean: Korvel 9.08 ms/s at 10 frames/s (908 us a frame; wakeups a frame: main 1.6, X reader 1.5), its X server
#   3.29 ms/s; the bare window 2.63 ms/s (263 us a frame), its X server 1.03 ms/s: 3.46 of the bare window, 3.38 with
#   the X servers (load 15.91)
#   Clean same area: 164059 pixels a frame (repainted 164059, changed 116627), a square of 406; the same-area window
#   3.41 ms/s, its X server 2.87 ms/s: 2.14 of the same-area floor, 1.55 with the X servers
# and the last lines, each page's cost a frame over the bare window's and over its same-area floor (the X servers'
# time counted in brackets):
#   intro pages to the bare window (with the X servers): Clean 3.46 (3.38), Optimize 2.92 (2.78), ...
#   intro pages to their same-area floor (with the X servers): Clean 2.14 (1.55), ...
# A page KorvelIntroFrames does not draw (Feedback) has no same-area floor and reads "-".
#
#   benchmarks/Pages/frame-floor.sh [build folder (build/bench)]
#   KORVEL_BENCH_ROUNDS (3), KORVEL_BENCH_SAMPLE (10 s), KORVEL_BENCH_PAGES ("Clean Optimize Uninstaller Trim Feedback")
#
# The rates are the pages' own (the prism's 10 steps a second, the icon grid's 20 frames, the Trim blocks' 7.5, the
# feedback glow's 5); the main thread's wakeups a frame show them held: one for the clock's timer and one for the X
# round trip Qt makes before it paints where it has just put pixels through shared memory.
# Needs Xvfb, xdotool and dbus-daemon (scripts/setup).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/bench}" && pwd)
rounds=${KORVEL_BENCH_ROUNDS:-3}
sample=${KORVEL_BENCH_SAMPLE:-10}
wanted=${KORVEL_BENCH_PAGES:-Clean Optimize Uninstaller Trim Feedback}
. "$root/benchmarks/Pages/session.sh"
floor=$build/benchmarks/KorvelFrameFloor frames=$build/benchmarks/KorvelIntroFrames
for program in "$build/bin/korvel" "$build/bin/korvel-daemon" "$floor" "$frames"; do
  [ -x "$program" ] || { echo "no $program: cmake --build --preset bench --target korvel KorvelDaemon KorvelFrameFloor KorvelIntroFrames" >&2; exit 1; }
done
for tool in Xvfb xdotool dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "frame-floor: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done
work=$(mktemp -d /tmp/korvel-floor.XXXXXX)
cleanup() { stop_session; rm -rf "$work"; }
trap cleanup EXIT

# Page: sidebar row in the window's coordinates (it opens at its default size at the top left), frames a second.
declare -A row=([Clean]=267 [Optimize]=188 [Uninstaller]=227 [Trim]=308 [Feedback]=541)
declare -A rate=([Clean]=10 [Optimize]=10 [Uninstaller]=20 [Trim]=7.5 [Feedback]=5)

# Processor time of all threads of $1 in nanoseconds; a thread that ends between the list and its read counts 0.
ns() { local s=0 a t; for t in /proc/$1/task/*/schedstat; do a=0; read -r a _ < "$t" 2>/dev/null || true; s=$((s + a)); done; echo $s; }
# Voluntary switches of the thread of $1 named $2.
switches() { local t; for t in /proc/$1/task/*; do
  [ "$(cat "$t/comm" 2>/dev/null)" = "$2" ] && { awk '/^voluntary/ { print $2 }' "$t/status"; return; }; done; echo 0; }

# One sample of Korvel on page $1: "ms/s main-switches/s reader-switches/s X-server-ms/s".
korvel_round() {
  local n=korvel-$1-$RANDOM a b m0 m1 r0 r1 x0 x1
  start_session "$n"; start_daemon "$n"; start_program "$n" "$build/bin/korvel"
  sleep 1
  local window; window=$(xdotool search --onlyvisible --pid "$ppid_" | head -n 1)
  xdotool mousemove --window "$window" 70 "${row[$1]}" click 1 mousemove 1590 990
  sleep 4
  a=$(ns "$ppid_"); x0=$(ns "$xpid"); m0=$(switches "$ppid_" korvel); r0=$(switches "$ppid_" QXcbEventQueue)
  sleep "$sample"
  b=$(ns "$ppid_"); x1=$(ns "$xpid"); m1=$(switches "$ppid_" korvel); r1=$(switches "$ppid_" QXcbEventQueue)
  stop_session
  awk -v d=$((b - a)) -v x=$((x1 - x0)) -v s="$sample" -v m=$((m1 - m0)) -v r=$((r1 - r0)) \
    'BEGIN { printf "%.3f %.2f %.2f %.3f\n", d / s / 1e6, m / s, r / s, x / s / 1e6 }'
}

# The area page $1 puts on the display a frame at $2 frames a second: "pixels repainted changed", or nothing for a
# page KorvelIntroFrames does not draw.
page_area() {
  local n=area-$1-$RANDOM line
  start_session "$n"
  line=$("$frames" --area --pages "$1" --frames 40 --step "$(awk -v f="$2" 'BEGIN { print 1 / f }')" 2>/dev/null | grep "repainted" || true)
  stop_session
  [ -z "$line" ] || echo "$line" | awk '{ for (i = 1; i <= NF; ++i) { if ($i == "repainted") r = $(i + 1); if ($i == "changed") c = $(i + 1) }
                                          printf "%d %d %d\n", (r > c ? r : c), r, c }'
  return 0
}
# The bare window's square (or rectangle) holding $1 pixels: a side up to 512 points, then 512 high and as wide.
floor_shape() { awk -v a="$1" 'BEGIN { s = int(sqrt(a) + 0.999); if (s < 1) s = 1
  if (s <= 512) print s; else { w = int(a / 512 + 0.999); print (w > 880 ? 880 : w) "x512" } }'; }

# One sample of the bare window at $1 frames a second (its square's side or shape $2, 64 unless given):
# "ms/s X-server-ms/s".
floor_round() {
  local n=floor-$RANDOM a b x0 x1
  start_session "$n"; start_program "$n" "$floor" "$1" "${2:-64}"
  sleep 3
  a=$(ns "$ppid_"); x0=$(ns "$xpid"); sleep "$sample"; b=$(ns "$ppid_"); x1=$(ns "$xpid")
  stop_session
  awk -v d=$((b - a)) -v x=$((x1 - x0)) -v s="$sample" 'BEGIN { printf "%.3f %.3f\n", d / s / 1e6, x / s / 1e6 }'
}

summary="" same=""
for page in $wanted; do
  [ -n "${rate[$page]:-}" ] || { echo "frame-floor: no rate known for $page" >&2; exit 1; }
  : >"$work/$page.k"; : >"$work/$page.f"; : >"$work/$page.s"
  area=$(page_area "$page" "${rate[$page]}") shape=""
  [ -z "$area" ] || shape=$(floor_shape "${area%% *}")
  for _ in $(seq "$rounds"); do
    korvel_round "$page" >>"$work/$page.k"
    floor_round "${rate[$page]}" >>"$work/$page.f"
    if [ -n "$shape" ]; then floor_round "${rate[$page]}" "$shape" >>"$work/$page.s"; fi
  done
  own=$(cut -d' ' -f1 "$work/$page.k" | median); main=$(cut -d' ' -f2 "$work/$page.k" | median)
  reader=$(cut -d' ' -f3 "$work/$page.k" | median); ownx=$(cut -d' ' -f4 "$work/$page.k" | median)
  bare=$(cut -d' ' -f1 "$work/$page.f" | median); barex=$(cut -d' ' -f2 "$work/$page.f" | median)
  # Medians of the sums, not sums of the medians: a round's program and X server were loaded alike.
  both=$(awk '{ print $1 + $4 }' "$work/$page.k" | median); bareboth=$(awk '{ print $1 + $2 }' "$work/$page.f" | median)
  awk -v p="$page" -v o="$own" -v f="${rate[$page]}" -v m="$main" -v r="$reader" -v ox="$ownx" -v b="$bare" -v bx="$barex" \
      -v t="$both" -v bt="$bareboth" -v l="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
    printf "%s: Korvel %.2f ms/s at %s frames/s (%.0f us a frame; wakeups a frame: main %.1f, X reader %.1f), its X server %.2f ms/s; the bare window %.2f ms/s (%.0f us a frame), its X server %.2f ms/s: %.2f of the bare window, %.2f with the X servers (load %s)\n",
      p, o, f, o * 1000 / f, m / f, r / f, ox, b, b * 1000 / f, bx, (b > 0 ? o / b : 0), (bt > 0 ? t / bt : 0), l }'
  summary="$summary${summary:+, }$page $(awk -v o="$own" -v b="$bare" -v t="$both" -v bt="$bareboth" \
    'BEGIN { printf "%.2f (%.2f)", (b > 0 ? o / b : 0), (bt > 0 ? t / bt : 0) }')"
  if [ -n "$shape" ]; then
    wide=$(cut -d' ' -f1 "$work/$page.s" | median); widex=$(cut -d' ' -f2 "$work/$page.s" | median)
    wideboth=$(awk '{ print $1 + $2 }' "$work/$page.s" | median)
    read -r pixels repainted changed <<<"$area"
    awk -v p="$page" -v a="$pixels" -v r="$repainted" -v c="$changed" -v sh="$shape" -v w="$wide" -v wx="$widex" \
        -v o="$own" -v t="$both" -v wt="$wideboth" 'BEGIN {
      printf "%s same area: %d pixels a frame (repainted %d, changed %d), a square of %s; the same-area window %.2f ms/s, its X server %.2f ms/s: %.2f of the same-area floor, %.2f with the X servers\n",
        p, a, r, c, sh, w, wx, (w > 0 ? o / w : 0), (wt > 0 ? t / wt : 0) }'
    same="$same${same:+, }$page $(awk -v o="$own" -v w="$wide" -v t="$both" -v wt="$wideboth" \
      'BEGIN { printf "%.2f (%.2f)", (w > 0 ? o / w : 0), (wt > 0 ? t / wt : 0) }')"
  else
    echo "$page same area: KorvelIntroFrames does not draw this page, no same-area floor"
    same="$same${same:+, }$page -"
  fi
done
echo "intro pages to the bare window (with the X servers): $summary"
echo "intro pages to their same-area floor (with the X servers): $same"
