#!/usr/bin/env bash
# Runs a command on one of the extra X screens that tools/test.sh started, with that
# screen's own Wine prefix (Wine keeps a screen's metrics per wineserver): a small screen,
# or the 64-bit prefix where the launcher runs under WoW64.
# LAUNCHER_SCREENS holds entries NAME=DISPLAY=PREFIX separated by spaces.
set -euo pipefail
name=$1; shift
for entry in ${LAUNCHER_SCREENS:-}; do
  IFS='=' read -r n display prefix <<<"$entry"
  if [ "$n" = "$name" ]; then
    export DISPLAY=$display WINEPREFIX=$prefix
    unset WINEARCH  # the prefix knows its own
    exec "$@"
  fi
done
echo "no X screen named $name was prepared (LAUNCHER_SCREENS='${LAUNCHER_SCREENS:-}')" >&2
exit 1
