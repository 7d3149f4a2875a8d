#!/usr/bin/env bash
# Fills the folder $1 with links to every program on PATH except Wine's, first one of each
# name winning as on PATH, so that a command run with PATH=$1 meets a machine without Wine.
set -euo pipefail
bin=$1
rm -rf "$bin"; mkdir -p "$bin"
IFS=: read -ra dirs <<<"$PATH"
for dir in "${dirs[@]}"; do
  [ -d "$dir" ] || continue
  for program in "$dir"/*; do
    name=${program##*/}
    case $name in wine*) continue ;; esac
    [ -e "$bin/$name" ] || [ -L "$bin/$name" ] || ln -s "$program" "$bin/$name"
  done
done
