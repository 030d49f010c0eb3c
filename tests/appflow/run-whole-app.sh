#!/usr/bin/env bash
# Plays whole-app.script on a fresh data folder and checks what the settings hold afterwards.
# Usage: run-whole-app.sh GRIDLARK CHECK_SETTINGS_KEYS SHOT_DIR [WxH]
set -euo pipefail
gridlark=$1
check_keys=$2
shots=$3
size=${4:-960x640}
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d /tmp/gridlark-appflow-XXXXXX)
trap 'rm -rf "$data"' EXIT
mkdir -p "$shots"
sed "s#SHOTS#$shots#g" "$here/whole-app.script" |
  "$gridlark" --headless --size "$size" --data-dir "$data" --script - 2>"$shots/log.txt"
settings=$("$gridlark" --data-dir "$data" --print-settings)
echo "$settings" > "$shots/settings.txt"
fail() { echo "FAIL: $1"; echo "$settings"; exit 1; }
"$check_keys" "$data" || fail "the store holds keys the settings key table does not know"
grep -qP '^playername\tstring\tAlexandra$' <<<"$settings" || fail "the new name is not stored"
grep -qP '^playerimage\tstring\tgamePlayer7.png$' <<<"$settings" || fail "avatar 7 is not stored"
grep -qP '^playedgame\tint\t1$' <<<"$settings" || fail "the computer match is not counted"
value() { awk -F'\t' -v k="$1" '$1 == k { print $3 }' <<<"$settings"; }
chips=$(value availablechips)
prize=$(value chipcount)
[[ -n $prize && $prize -gt 0 ]] || fail "no wheel prize recorded"
[[ $chips -eq $((50000 + prize)) ]] || fail "chips $chips are not 50000 + the prize $prize"
echo "ok: Alexandra, gamePlayer7.png, $chips chips (prize $prize), one match played"
