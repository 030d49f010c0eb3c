#!/bin/sh
# The gridlark-position program end to end: output, options, exit status and refusals.
tool="$1"
failures=0
check() {  # name, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

chain5='+--+--+--+--+--+
|
+--+--+--+--+--+

+--+--+--+--+--+'
out=$(printf '%s\n' "$chain5" | "$tool" 2>/dev/null); rc=$?
check "chain of 5: lines" "V-0-1 V-0-2 V-0-3 V-0-5" "$(echo $out)"
check "chain of 5: status" 0 "$rc"

empty='+  +  +  +  +  +  +  +

+  +  +  +  +  +  +  +

+  +  +  +  +  +  +  +

+  +  +  +  +  +  +  +

+  +  +  +  +  +  +  +'
a=$(printf '%s\n' "$empty" | "$tool" --seed 11 2>/dev/null)
b=$(printf '%s\n' "$empty" | "$tool" --seed 11 2>/dev/null)
check "seed reproducible" "$a" "$b"
check "empty board: one line" 1 "$(printf '%s\n' "$a" | wc -l | tr -d ' ')"

out=$(printf '%s\n' "$chain5" | "$tool" --level easy 2>/dev/null)
check "easy is the default level" "V-0-1 V-0-2 V-0-3 V-0-5" "$(echo $out)"

# The expert keeps control: 3 taken, the last 2 declined, so the opponent must open the chain
# below. Its turn ends with the line that closes nothing.
out=$(printf '%s\n' "$chain5" | "$tool" --level expert --budget-ms 200 2>/dev/null); rc=$?
check "expert: keeps control" "V-0-1 V-0-2 V-0-3 V-0-5" "$(echo $out)"
check "expert: status" 0 "$rc"

# A whole turn: a capture that closes a box is followed by the rest of the turn. Taking the
# chain of 3 (one line closes the last box) and then handing over the single box.
chain3='+--+--+--+
|
+--+--+--+
|  |  |
+--+--+  +'
out=$(printf '%s\n' "$chain3" | "$tool" --level expert --budget-ms 200 2>/dev/null)
check "expert: whole turn" "V-0-1 V-0-2 V-0-3" "$(echo $out | cut -d' ' -f1-3)"
check "expert: whole turn ends with a line" 4 "$(printf '%s\n' "$out" | wc -l | tr -d ' ')"

# Asked to explain, the expert says what it found instead of drawing: the chain of 5 is worth
# 3 - 2 + 5 = +6 of the 10 open boxes, proven.
out=$(printf '%s\n' "$chain5" | "$tool" --level expert --explain --budget-ms 500 2>/dev/null); rc=$?
check "explain: best line" "best line: V-0-1" "$(printf '%s\n' "$out" | sed -n 1p)"
check "explain: turn" "turn: V-0-1 V-0-2 V-0-3 V-0-5" "$(printf '%s\n' "$out" | sed -n 2p)"
check "explain: value" "value: +6 of 10 open boxes (exact)" "$(printf '%s\n' "$out" | sed -n 3p)"
check "explain: nodes and time" "nodes: time:" "$(printf '%s\n' "$out" | sed -n '4,5p' | cut -d' ' -f1 | tr '\n' ' ' | sed 's/ $//')"
check "explain: status" 0 "$rc"
"$tool" --explain </dev/null >/dev/null 2>&1
check "explain needs the expert: status" 2 "$?"

"$tool" --level hard </dev/null >/dev/null 2>&1
check "unknown level: status" 2 "$?"
"$tool" --budget-ms 0 </dev/null >/dev/null 2>&1
check "budget out of range: status" 2 "$?"

full='+--+
|  |
+--+'
out=$(printf '%s\n' "$full" | "$tool" --score 1 0 2>/dev/null); rc=$?
check "full board: nothing drawn" "" "$out"
check "full board: status" 0 "$rc"
out=$(printf '%s\n' "$full" | "$tool" --level expert --explain 2>/dev/null)
check "explain: full board" "best line: none (the board is full)" "$out"

out=$(printf '+  +\n!  |\n+  +\n' | "$tool" 2>/tmp/gridlark-position-err.$$); rc=$?
err=$(cat /tmp/gridlark-position-err.$$); rm -f /tmp/gridlark-position-err.$$
check "malformed: status" 2 "$rc"
check "malformed: stdout" "" "$out"
check "malformed: message" "gridlark-position: line 2, column 1: expected '|' or a space for a vertical line, found '!'" "$err"

printf '%s\n' "$full" | "$tool" --score 1 1 >/dev/null 2>&1
check "score beyond complete boxes: status" 2 "$?"
"$tool" --seed x </dev/null >/dev/null 2>&1
check "bad seed: status" 2 "$?"
"$tool" --frobnicate </dev/null >/dev/null 2>&1
check "unknown option: status" 2 "$?"
"$tool" --help | grep -q 'line 2r+1'
check "help explains the format" 0 "$?"

[ "$failures" -eq 0 ]
