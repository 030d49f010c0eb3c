#!/bin/sh
# The gridlark-arena program end to end: its report, options and refusals.
tool="$1"
failures=0
check() {  # name, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

out=$("$tool" --games 6 --first alternate --a expert --b easy --rows 2 --cols 3 --budget-ms 20 2>/dev/null); rc=$?
check "status" 0 "$rc"
line=$(printf '%s\n' "$out" | head -1)
games=$(echo "$line" | sed -n 's/^games \([0-9]*\) .*/\1/p')
check "games played" 6 "$games"
# Wins, draws and losses add up to the games.
sum=$(echo "$line" | sed -n 's/.*wins \([0-9]*\)  draws \([0-9]*\)  losses \([0-9]*\).*/\1 \2 \3/p' | awk '{print $1 + $2 + $3}')
check "results add up" 6 "$sum"
# The margin is a's boxes minus b's over the games: between -6 and 6 on 2 x 3.
margin=$(echo "$line" | sed -n 's/.*mean margin \([-+][0-9.]*\)$/\1/p')
check "margin in range" yes "$(echo "$margin" | awk '{print ($1 >= -6 && $1 <= 6) ? "yes" : "no"}')"
check "turn times of both" 2 "$(printf '%s\n' "$out" | grep -c 'turn ms: p50')"

# A long run says how it stands every ten games, on standard error.
progress=$("$tool" --games 20 --first alternate --a easy --b easy --rows 1 --cols 2 2>&1 >/dev/null | tail -1)
check "progress tally" 20 "$(echo "$progress" | sed -n 's/^20 of 20 games played: a wins \([0-9]*\)  draws \([0-9]*\)  losses \([0-9]*\)$/\1 \2 \3/p' | awk '{print $1 + $2 + $3}')"

# Easy against itself with one seed plays the same games twice.
a=$("$tool" --games 5 --first a --a easy --b easy --seed 3 2>/dev/null | head -1)
b=$("$tool" --games 5 --first a --a easy --b easy --seed 3 2>/dev/null | head -1)
check "seeded games repeat" "$a" "$b"

# The reworked expert against its previous self, each with its own budget, from shared openings.
out=$("$tool" --games 4 --first alternate --a expert --b previous --rows 2 --cols 3 --opening 2 4 \
      --budget-a-ms 20 --budget-b-ms 5 2>/dev/null); rc=$?
check "previous: status" 0 "$rc"
check "previous: named" 1 "$(printf '%s\n' "$out" | grep -c '^b (previous) turn ms')"
check "previous: results add up" 4 "$(printf '%s\n' "$out" | head -1 | sed -n 's/.*wins \([0-9]*\)  draws \([0-9]*\)  losses \([0-9]*\).*/\1 \2 \3/p' | awk '{print $1 + $2 + $3}')"
"$tool" --games 2 --first a --a easy --b easy --opening 5 3 >/dev/null 2>&1
check "opening max below min: status" 2 "$?"

"$tool" --games 2 --first a --a easy </dev/null >/dev/null 2>&1
check "missing --b: status" 2 "$?"
"$tool" --games 0 --first a --a easy --b easy >/dev/null 2>&1
check "no games: status" 2 "$?"
"$tool" --games 2 --first c --a easy --b easy >/dev/null 2>&1
check "bad --first: status" 2 "$?"
"$tool" --games 2 --first a --a easy --b easy --rows 10 >/dev/null 2>&1
check "rows out of range: status" 2 "$?"
"$tool" --help | grep -q 'mean margin'
check "help describes the report" 0 "$?"

[ "$failures" -eq 0 ]
