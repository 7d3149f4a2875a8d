#!/usr/bin/env bash
# Builds the launcher and measures it under Wine on a virtual screen against floor programs
# built the same way, side by side in one run: start-up to first paint, one full repaint,
# private memory, how long 载入游戏 takes to hand over to the game, and how long 游戏修复 takes
# (beside a durable write of the same file, and with its new file held for a moment) and how
# often it rewrites Game.ini. Prints the machine, its load, and the figures.
# A maintainers' command, not a test: figures depend on the machine and are never pass or fail.
# Usage: tools/bench.sh [build-dir] [name=count ...]
#        counts: starts=200 rounds=10 repaints=200 loads=30 repairs=20 holds=20 (4-5 minutes)
#        (on a fresh Debian 12 machine as well)
set -euo pipefail
began=$(date +%s)
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=$root/build
if [ $# -gt 0 ] && [[ $1 != *=* ]]; then BUILD_DIR=$1; shift; fi
mkdir -p "$BUILD_DIR"; BUILD_DIR=$(cd "$BUILD_DIR" && pwd)

# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
install_and_build "$root" "$BUILD_DIR" launcher game_stub engine_stub floor bench_driver >/dev/null
# A prefix of its own, so the benchmark's wineserver is not shared with a test run.
main_prefix=$BUILD_DIR/wineprefix
bench_prefix=$BUILD_DIR/wineprefix-bench
prepare_prefix "$main_prefix"
if [ ! -f "$bench_prefix/.launcher-ready" ]; then
  rm -rf "$bench_prefix"; cp -a "$main_prefix" "$bench_prefix"
fi
export WINEPREFIX=$bench_prefix

# A fresh game folder, a folder for the repairs, and the floor program beside them.
bench=$BUILD_DIR/bench
rm -rf "$bench"; mkdir -p "$bench/game" "$bench/floor" "$bench/repair"
cp "$BUILD_DIR/launcher.exe" "$BUILD_DIR/Game.exe" "$bench/game/"
cp "$BUILD_DIR/launcher.exe" "$bench/repair/"
# The repair folder holds what the game needs, so each repair runs its check of the game's
# files to the end and says nothing, as in a player's complete game.
lay_out_game "$BUILD_DIR" "$bench/repair"
cp "$BUILD_DIR/floor.exe" "$bench/floor/"

screen=1366x768x24
watcher=""
trap 'wineserver -k 2>/dev/null || true; stop_xvfb; [ -z "$watcher" ] || kill "$watcher" 2>/dev/null || true' EXIT
start_xvfb "$screen"; export DISPLAY=$XVFB_DISPLAY
# A wineserver that stays up, and Wine's own services started once, before any figure.
wineserver -k 2>/dev/null || true
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
# Counts the rewrites of Game.ini in the repair folder.
python3 "$root/tools/bench/watch_rewrites.py" "$bench/repair" >"$bench/rewrites.txt" 2>&1 &
watcher=$!
for _ in $(seq 50); do grep -q watching "$bench/rewrites.txt" && break; sleep 0.1; done
grep -q watching "$bench/rewrites.txt" || { cat "$bench/rewrites.txt" >&2; exit 1; }

echo
echo "machine   $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
echo "wine      $(wine --version)"
echo "screen    Xvfb $DISPLAY $(xdpyinfo | sed -n 's/^ *dimensions: *\([^ ]*\).*/\1/p'), depth $(xdpyinfo | sed -n 's/^ *depth of root window: *\([0-9]*\).*/\1/p')"
echo
echo "load      $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) before the run"
echo
# Into files, not a pipe: programs the driver starts hold on to its output handles.
: >"$bench/progress.txt"
wine "$BUILD_DIR/bench_driver.exe" "$bench/game" "$bench/floor/floor.exe" "$root/assets" "$bench/repair" \
  "$bench/rewrites.txt" "$bench/progress.txt" "$@" </dev/null >"$bench/figures.txt" 2>"$bench/driver-errors.txt" &
driver=$!
tail -n +1 -f --pid="$driver" "$bench/progress.txt" | sed -u 's/^/[bench] /'
if ! wait "$driver"; then
  tr -d '\r' <"$bench/driver-errors.txt" >&2
  exit 1
fi
tr -d '\r' <"$bench/figures.txt"
echo
echo "[bench] done in $(( $(date +%s) - began )) s"
