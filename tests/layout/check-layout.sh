#!/usr/bin/env bash
# Runs screens.script at one screen size and checks every screen's node dump: no shown node's box
# leaves the screen, and nothing of the board (lines, boxes) lies under a seat panel or its turn
# ring. Layout assertions on the dump, not a pixel comparison; the pictures stay for a person.
# Usage: check-layout.sh GRIDLARK SHOT_DIR WxH
set -euo pipefail
gridlark=$1
shots=$2
size=$3
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d /tmp/gridlark-layout-XXXXXX)
trap 'rm -rf "$data"' EXIT
rm -rf "$shots"
mkdir -p "$shots"
# Port 1 on loopback refuses at once: the online table shows its search screen, then the alert.
sed "s#SHOTS#$shots#g" "$here/screens.script" |
  "$gridlark" --headless --size "$size" --data-dir "$data" --server 127.0.0.1:1 --script - 2>"$shots/log.txt"

failures=0
for dump in "$shots"/*.txt; do
  [[ $(basename "$dump") == log.txt ]] && continue
  screen=$(basename "$dump" .txt)
  problems=$(awk -v screen="$screen" -f "$here/check-dump.awk" "$dump")
  if [[ -n $problems ]]; then
    echo "$problems"
    failures=$((failures + 1))
  fi
done
if [[ $failures -gt 0 ]]; then
  echo "FAIL: $failures screens at $size have layout faults (pictures in $shots)"
  exit 1
fi
echo "ok: every screen at $size keeps its nodes on screen and the board clear of the seat panels"
