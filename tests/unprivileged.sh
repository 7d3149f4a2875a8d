#!/usr/bin/env bash
# Runs the end-to-end tests given after the programs as an account without root rights, where
# Wine honours file permissions (as root it writes read-only files all the same). tools/test.sh
# prepares the account's own HOME, Wine prefix and scratch folder in LAUNCHER_UNPRIVILEGED;
# the programs are copied there, so the account needs no access to the build tree.
# Usage: unprivileged.sh E2E_TESTS_EXE LAUNCHER_EXE [test arguments...]
set -euo pipefail
area=${LAUNCHER_UNPRIVILEGED:-}
if [ -z "$area" ] || [ ! -f "$area/wineprefix/.launcher-ready" ]; then
  echo "no unprivileged test area was prepared (LAUNCHER_UNPRIVILEGED='$area'); run tools/test.sh" >&2
  exit 1
fi
tests=$1 launcher=$2; shift 2
# shellcheck source=../tools/wine-env.sh
. "$(dirname "$0")/../tools/wine-env.sh"
rm -rf "$area/bin" "$area/scratch"
mkdir -p "$area/bin" "$area/scratch"
cp "$tests" "$area/bin/e2e_tests.exe"
cp "$launcher" "$area/bin/launcher.exe"
# What a game folder holds besides, so a repair there finds the game complete.
cp "$GAME_STUB_EXE" "$area/bin/Game.exe"
cp "$ENGINE_STUB_DLL" "$area/bin/engine_stub.dll"
# The watch that the tests put into a launcher, and the program that holds files open.
cp "$REPAIR_WATCH_DLL" "$area/bin/repair_watch.dll"
cp "$FILE_HOLDER_EXE" "$area/bin/file_holder.exe"
chmod -R a+rX "$area/bin"
if [ "$(id -u)" = 0 ]; then
  chown "$UNPRIVILEGED_USER" "$area/scratch"
  # A Game.ini the account may read but not write, in a folder it may write: root's, mode 644,
  # with the bytes of the repair tests' file (kBefore in tests/e2e/repair_e2e_test.cpp). The
  # account cannot make such a file itself; the test bed moves this one where a test asks for
  # it (tests/e2e/file_permissions_wine.cpp).
  mkdir "$area/scratch/not-writable"
  printf '; keep\r\n[Game]\r\nLibrary=\r\nFullscreen=1\r\n' > "$area/scratch/not-writable/Game.ini"
  chmod 644 "$area/scratch/not-writable/Game.ini"
  chown "$UNPRIVILEGED_USER" "$area/scratch/not-writable"
fi
export LAUNCHER_EXE=$area/bin/launcher.exe GAME_STUB_EXE=$area/bin/Game.exe ENGINE_STUB_DLL=$area/bin/engine_stub.dll \
  REPAIR_WATCH_DLL=$area/bin/repair_watch.dll FILE_HOLDER_EXE=$area/bin/file_holder.exe SCRATCH_ROOT=$area/scratch
as_unprivileged "$area" wine "$area/bin/e2e_tests.exe" "$@"
