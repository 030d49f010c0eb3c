#!/bin/sh
# The gridlark-position-set program end to end: reproducible lists, their form, plain values and
# refusals.
tool="$1"
failures=0
check() {  # name, expected, actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

for play in random cascade; do
    a=$("$tool" --play $play --free 30 --count 6 --seed 4); rc=$?
    b=$("$tool" --play $play --free 30 --count 6 --seed 4)
    check "$play: status" 0 "$rc"
    check "$play: the same seed gives the same list" "$a" "$b"
    check "$play: count" 6 "$(printf '%s\n' "$a" | sort -u | wc -l | tr -d ' ')"
    # 67 lines on 4 x 7, 30 of them free: each position names 37 drawn lines after its size.
    check "$play: 37 drawn lines each" "37" "$(printf '%s\n' "$a" | awk '{print NF - 1}' | sort -u | tr '\n' ' ' | sed 's/ $//')"
    check "$play: size first" "4x7" "$(printf '%s\n' "$a" | cut -d' ' -f1 | sort -u)"
done
c=$("$tool" --play random --free 30 --count 6 --seed 5)
check "another seed, another list" yes "$([ "$c" != "$a" ] && echo yes || echo no)"

# Plain values: a 1 x 2 board with its outline drawn but the middle line: whoever moves takes
# both boxes (+2). With nothing drawn on 1 x 1, the mover must give the box away (-1).
out=$(printf '# comment\n1x2 H-0-0 H-0-1 H-1-0 H-1-1 V-0-0 V-0-2\n\n1x1\n' | "$tool" --plain-values); rc=$?
check "plain values: status" 0 "$rc"
check "plain values: comment kept" "# comment" "$(printf '%s\n' "$out" | sed -n 1p)"
check "plain values: take both" "2 1x2 H-0-0 H-0-1 H-1-0 H-1-1 V-0-0 V-0-2" "$(printf '%s\n' "$out" | sed -n 2p)"
check "plain values: give the box" "-1 1x1" "$(printf '%s\n' "$out" | sed -n 4p)"

printf '4x7\n' | "$tool" --plain-values >/dev/null 2>&1
check "too many free lines: status" 2 "$?"
err=$(printf '2x2 Z-0-0\n' | "$tool" --plain-values 2>&1 >/dev/null); rc=$?
check "bad line: status" 2 "$rc"
check "bad line: message" "gridlark-position-set: line 1: not a line of a 2x2 board: 'Z-0-0'" "$err"
"$tool" --play random --free 30 >/dev/null 2>&1
check "missing --count: status" 2 "$?"
"$tool" --play greedy --free 30 --count 1 >/dev/null 2>&1
check "unknown play: status" 2 "$?"
"$tool" --play random --free 67 --count 2 --rows 1 --cols 1 >/dev/null 2>&1
check "not enough positions: status" 1 "$?"
"$tool" --help | grep -q 'plain-values'
check "help" 0 "$?"

[ "$failures" -eq 0 ]
