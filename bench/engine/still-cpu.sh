#!/bin/sh
# CPU that a still screen costs in a real window: the game under Xvfb (title, level map, a 14 x 14
# level) at 480x800 and 1080x1920, each left alone for a while, CPU seconds per second of wall
# time from /proc. Usage: bench/engine/still-cpu.sh [BUILD_DIR] [SECONDS]
set -eu
build=${1:-build}
seconds=${2:-10}
game="$build/tessalin"
[ -x "$game" ] || { echo "no $game" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup.sh installs it)" >&2; exit 2; }

work=$(mktemp -d /tmp/tessalin-still-XXXXXX)
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 2200x4000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Today's rewards taken first, so the title is still (its pop-up turns a shine).
printf 'wait 2\ndown 240 183\nup\nwait 2\ndown 240 183\nup\nwait 2\nquit\n' > "$work/rewards.txt"
"$game" --headless --data-dir "$work/data" --country us --lang en --script "$work/rewards.txt" >/dev/null 2>&1

ticks() {  # utime + stime of a process (or of one of its threads: PID/task/TID), in clock ticks
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
hz=$(getconf CLK_TCK)
# The whole process, and its main thread alone (the frame loop; the rest is the music decoder).
printf '%-10s %-8s %-10s %s\n' size screen "process %" "main thread %"
for size in 480x800 1080x1920; do
  for screen in title map level; do
    case $screen in
      title) args= ;;
      map) args="--group 0" ;;
      level) args="--level 1500" ;;
    esac
    # shellcheck disable=SC2086
    DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data" --country us --lang en \
      --size "$size" $args >/dev/null 2>&1 &
    game_pid=$!
    sleep 4  # the logo's second, the first frames, the window mapped
    a=$(ticks "$game_pid")
    am=$(ticks "$game_pid/task/$game_pid")
    sleep "$seconds"
    b=$(ticks "$game_pid")
    bm=$(ticks "$game_pid/task/$game_pid")
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
    awk -v t=$((b - a)) -v m=$((bm - am)) -v hz="$hz" -v s="$seconds" -v size="$size" -v screen="$screen" \
      'BEGIN { printf "%-10s %-8s %-10.2f %.2f\n", size, screen, 100 * t / hz / s, 100 * m / hz / s }'
  done
done
