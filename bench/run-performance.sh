#!/usr/bin/env bash
# The game's own cost, measured the way a player meets it (docs/performance.md):
#   1. the level screen's frame and the config tables (Google Benchmark, bench_game), the UI
#      frame against its bare SDL floor (bench_render);
#   2. start-up: CPU time to the first frame of the game scene on a first run, in a window;
#   3. peak memory: headless over a long bot run, and in a window without the GL driver's
#      own mappings;
#   4. idle CPU: the window at rest on the first-launch pop-up, with the engine's software
#      renderer and with SDL's OpenGL one.
# Windows open on a private Xvfb display. Prints every figure; nothing is timed as a test.
#   bench/run-performance.sh [BUILD_DIR] [LEVELS]
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
ensure_package_list "$ROOT/bench/packages.txt"
build="${1:-$BUILD_DIR}"
levels="${2:-200}"
game="$build/bin/tesmaru"
for f in "$game" "$build/bin/bench_game" "$build/bin/bench_render"; do
  [ -x "$f" ] || { echo "missing $f: build with -DTESMARU_BUILD_BENCH=ON first" >&2; exit 1; }
done
work=$(mktemp -d /tmp/tesmaru-perf-XXXXXX)
xvfb_pid=""; game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -TERM "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A private display: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
unset SDL_VIDEODRIVER

echo "== benchmarks"
# Medians of three runs each: the machine may be shared.
for b in bench_game bench_render; do
  "$build/bin/$b" --benchmark_min_time=1 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>&1 |
    grep -E '^(Benchmark|BM_.*_median)'
done

# CPU seconds (user + system) of a process so far, from /proc/PID/stat.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"
}
# Resident kB of a process, all of it and without the GL driver's libraries.
resident_kb() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { gl = ($6 ~ /(libGL|libGLX|libEGL|libgallium|_dri\.so|libLLVM|libglapi|libdrm|libvulkan|dri\/)/) }
       /^Rss:/ { all += $2; if (!gl) own += $2 }
       END { print all, own }' "/proc/$1/smaps" 2>/dev/null || echo "0 0"
}

# A first run (fresh data folder): the bot signs in on the login scene as a player would.
startup() {
  local name=$1; shift
  local start
  start=$(date +%s.%N)
  "$@" --data-dir "$work/$name" --bot --levels 1 --profile "$work/$name.json" --log-level error > /dev/null 2>&1 || true
  python3 - "$work/$name.json" "$start" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
g = p["firstGameFrame"]
if not g:
    print("  run did not reach the game scene"); sys.exit(0)
wall = (g["epochSeconds"] - float(sys.argv[2])) * 1000
print(f"  own work {g['ownWorkCpuMs']:.1f} ms CPU (drawing {g['ownWorkDrawingCpuMs']:.1f} of it): process {g['processCpuMs']:.1f} ms, of which before main "
      f"{p['processCpuAtMainMs']:.1f}, main-thread set-up before the first frame {g['setupCpuMs']:.1f}; "
      f"{g['frames']} frames, {g['idleFrames']} of them only waiting ({g['idleFramesCpuMs']:.1f} ms left out); "
      f"drawing {g['drawingCpuMs']:.1f} ms in all; wall from exec {wall:.0f} ms")
scenes = ", ".join(f"{n} {s['workingFrames']} frames {s['workingCpuMs']:.1f} ms (drawing {s['workingDrawingCpuMs']:.1f})"
                   for n, s in g.get("byScene", {}).items())
print(f"    working frames by scene: {scenes}")
top = ", ".join(f"#{f['frame']} {f['scene']} {f['cpuMs']:.1f} ms (drawing {f['drawingCpuMs']:.1f})"
                for f in g.get("costliestWorkingFrames", [])[:5])
print(f"    costliest: {top}")
PY
}
echo "== start-up: first run to the end of the first game-scene frame, headless"
for run in 1 2 3; do startup "startup-headless-$run" "$game" --headless; done
echo "== the same in a window (the default renderer: the engine's own here, the machine has no GPU)"
unset SDL_RENDER_DRIVER
for run in 1 2 3; do startup "startup-window-$run" "$game"; done

echo "== peak memory, headless, bot over $levels levels"
/usr/bin/time -f '  peak resident %M kB, %e s wall, %U s user, %S s system' \
  "$game" --headless --data-dir "$work/headless" --bot --levels "$levels" --log-level error \
  --summary "$work/headless-summary.json" > /dev/null 2> "$work/headless.err" || { tail -5 "$work/headless.err"; exit 1; }
tail -1 "$work/headless.err"
python3 -c "import json,sys; s=json.load(open(sys.argv[1])); print('  levels won', s.get('levels_won'))" \
  "$work/headless-summary.json" 2>/dev/null || true

# Runs the game in the window with `renderer` ("default": SDL_RENDER_DRIVER unset) until it
# ends (at most `seconds`), sampling its resident memory every 0.2 s; prints the peaks and
# the CPU time the whole run took.
window_run() {
  local renderer=$1 seconds=$2 name=$3; shift 3
  local -a env_args=(env -u SDL_RENDER_DRIVER)
  [ "$renderer" != default ] && env_args=(env "SDL_RENDER_DRIVER=$renderer")
  "${env_args[@]}" /usr/bin/time -o "$work/$name.time" -f '%U %S' \
    "$game" --data-dir "$work/$name" --log-level error "$@" > /dev/null 2>&1 &
  local time_pid=$! pid=""
  for _ in $(seq 50); do pid=$(pgrep -P "$time_pid" | head -1); [ -n "$pid" ] && break; sleep 0.02; done
  game_pid=$pid
  local peak_all=0 peak_own=0 t=0 all own
  while [ "$t" -lt $((seconds * 5)) ] && [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; do
    read -r all own <<< "$(resident_kb "$pid")"
    [ "${all:-0}" -gt "$peak_all" ] && peak_all=$all
    [ "${own:-0}" -gt "$peak_own" ] && peak_own=$own
    sleep 0.2
    t=$((t + 1))
  done
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null || true
  wait "$time_pid" 2>/dev/null || true; game_pid=""
  local cpu
  cpu=$(awk '{ printf "%.2f", $1 + $2 }' "$work/$name.time" 2>/dev/null)
  echo "  $renderer: $peak_all kB / $peak_own kB; ${cpu:-?} s of CPU for the run"
}

echo "== peak memory, window, bot over 10 levels (resident kB: all / without the GL driver)"
for renderer in default software opengl; do window_run "$renderer" 120 "window-$renderer" --bot --levels 10; done

echo "== idle window on the first-launch pop-up: CPU over 10 s, once it is at rest (12 s after start)"
for renderer in software opengl; do
  SDL_RENDER_DRIVER=$renderer "$game" --data-dir "$work/idle-$renderer" --log-level error > /dev/null 2>&1 &
  game_pid=$!
  sleep 12
  c0=$(cpu_seconds "$game_pid"); t0=$(date +%s.%N)
  sleep 10
  c1=$(cpu_seconds "$game_pid"); t1=$(date +%s.%N)
  kill -TERM "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true; game_pid=""
  awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v r="$renderer" \
    'BEGIN { printf "  %s: %.1f %% of one core\n", r, 100 * (c1 - c0) / (t1 - t0) }'
done
