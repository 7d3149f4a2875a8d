#!/usr/bin/env bash
# Builds the launcher and runs every test: unit tests of the pure logic, in-process window
# tests, and end-to-end tests that drive the real launcher.exe under Wine on Xvfb.
# Usage: tools/test.sh [build-dir]      (on a fresh Debian 12 machine as well)
#   CTEST_ARGS="-R e2e"        passed on to ctest (a subset of the entries)
#   LAUNCHER_BUSY_BUILDS=N     N clean builds of the project looping beside the tests, and
#   LAUNCHER_BUSY_WORKERS=N    N CPU-bound workers: the tests on a machine as busy as a maintainer's
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${1:-$root/build}
mkdir -p "$BUILD_DIR"; BUILD_DIR=$(cd "$BUILD_DIR" && pwd)

# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
install_and_build "$root" "$BUILD_DIR"
main_prefix=$BUILD_DIR/wineprefix
small_prefix=$BUILD_DIR/wineprefix-640x480
wow64_prefix=$BUILD_DIR/wineprefix-wow64
prepare_prefix "$main_prefix"
if [ ! -f "$small_prefix/.launcher-ready" ]; then
  rm -rf "$small_prefix"; cp -a "$main_prefix" "$small_prefix"
fi
(prepare_prefix "$wow64_prefix" win64)

# Drive R: leads to the drive-root test's scratch folder, mapped before any test runs: the test
# maps it itself only when it is missing, since running Unix programs from a test's driver
# can leave Wine unwilling to give that process the foreground.
mkdir -p "$BUILD_DIR/scratch/drive-root"
for prefix in "$main_prefix" "$small_prefix" "$wow64_prefix"; do
  ln -sfn "$BUILD_DIR/scratch/drive-root" "$prefix/dosdevices/r:"
done

# The repair's read-only cases run as an account without root rights, with a prefix of its own.
unprivileged=$(unprivileged_area "$BUILD_DIR")
prepare_unprivileged "$unprivileged"
export LAUNCHER_UNPRIVILEGED=$unprivileged

# Starts the keeper $1 of the desktop of prefix $2 (the current WINEPREFIX), detached from
# the test runner's output, and waits, bounded, until the desktop is there.
keep_desktop() {
  local keeper=$1 ready=$2/.desktop-ready
  rm -f "$ready"
  wine "$keeper" "Z:$ready" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 100); do [ -f "$ready" ] && return 0; sleep 0.1; done
  echo "the desktop of $2 did not start" >&2
  return 1
}

stop_wine() {
  for prefix in "$main_prefix" "$small_prefix" "$wow64_prefix"; do WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; done
  as_unprivileged "$unprivileged" wineserver -k 2>/dev/null || true
}
# A busy machine, when asked for: clean builds of these sources in folders of their own, over
# and over, and workers that only spin. They end with the tests.
busy_pids=()
stop_busy() {
  for pid in "${busy_pids[@]}"; do kill -- -"$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
  [ ${#busy_pids[@]} -eq 0 ] || rm -rf "$BUILD_DIR"/busy-*
}
start_busy() {
  local builds=${LAUNCHER_BUSY_BUILDS:-0} workers=${LAUNCHER_BUSY_WORKERS:-0} i
  [ "$builds" -gt 0 ] || [ "$workers" -gt 0 ] || return 0
  echo "[test] a busy machine beside the tests: clean builds looping: $builds; spinning workers: $workers"
  for ((i = 1; i <= builds; i++)); do
    setsid bash -c "while :; do rm -rf '$BUILD_DIR/busy-$i'
      cmake -S '$root' -B '$BUILD_DIR/busy-$i' -DCMAKE_TOOLCHAIN_FILE='$root/cmake/i686-w64-mingw32.cmake' >/dev/null 2>&1
      cmake --build '$BUILD_DIR/busy-$i' -j$(nproc) >/dev/null 2>&1; done" </dev/null >/dev/null 2>&1 &
    busy_pids+=($!)
  done
  for ((i = 1; i <= workers; i++)); do
    setsid bash -c 'while :; do :; done' </dev/null >/dev/null 2>&1 &
    busy_pids+=($!)
  done
}
trap 'stop_busy; stop_wine; stop_xvfb' EXIT
echo "[test] starting the X screens (1366x768 twice and 640x480, 24 bits)"
start_xvfb 1366x768x24; main_display=$XVFB_DISPLAY
start_xvfb 640x480x24; small_display=$XVFB_DISPLAY
start_xvfb 1366x768x24; wow64_display=$XVFB_DISPLAY
export DISPLAY=$main_display WINEPREFIX=$main_prefix
# Each extra screen with a prefix and a wineserver of its own (tests/on-screen.sh).
export LAUNCHER_SCREENS="640x480=$small_display=$small_prefix wow64=$wow64_display=$wow64_prefix"
stop_wine
for entry in "$main_display=$main_prefix" "$small_display=$small_prefix" "$wow64_display=$wow64_prefix"; do
  display=${entry%%=*} prefix=${entry#*=}
  # A wineserver that stays up while the tests run, for quick starts; then Wine's own
  # services, detached from the test runner's output: a service that inherited ctest's
  # pipes would keep it waiting after every test had ended.
  DISPLAY=$display WINEPREFIX=$prefix wineserver -p
  DISPLAY=$display WINEPREFIX=$prefix wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  # The desktop's process too, held open until stop_wine: Wine would otherwise start it for
  # the first test that shows a window, with that test's output, and end and restart it
  # between tests.
  DISPLAY=$display WINEPREFIX=$prefix keep_desktop "$BUILD_DIR/desktop_keeper.exe" "$prefix"
done
as_unprivileged "$unprivileged" wineserver -p
as_unprivileged "$unprivileged" wine cmd /c exit </dev/null >/dev/null 2>&1 || true
# The account may not reach the build folder: its keeper runs from its own area.
install -m 755 "$BUILD_DIR/desktop_keeper.exe" "$unprivileged/desktop_keeper.exe"
as_unprivileged "$unprivileged" bash -c "$(declare -f keep_desktop); keep_desktop '$unprivileged/desktop_keeper.exe' '$unprivileged/wineprefix'"

start_busy
echo "[test] running the tests"
cd "$BUILD_DIR"
ctest --output-on-failure --timeout 1500 ${CTEST_ARGS:-}
