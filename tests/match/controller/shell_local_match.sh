#!/bin/sh
# A whole local match in the desktop shell, headless: `gridlark --table computer` opens the
# computer table and a script taps the line buttons by name (tap-node) until the board is full.
# The script dumps the node tree every second and shoots the screen every two seconds; of the
# shots whose dump shows the winner's fireworks over a full board, the second is kept (the
# first may catch the last line and box still animating) as OUTPUT/shell-local-match-end.png.
#
#   shell_local_match.sh GRIDLARK OUTPUT_FOLDER
set -eu
gridlark=$1
out=$2
rm -rf "$out/run"
mkdir -p "$out/run"
script="$out/run/match.script"

lines=""
r=0
while [ $r -le 4 ]; do
    c=0
    while [ $c -le 6 ]; do lines="$lines H-$r-$c"; c=$((c + 1)); done
    if [ $r -lt 4 ]; then
        c=0
        while [ $c -le 7 ]; do lines="$lines V-$r-$c"; c=$((c + 1)); done
    fi
    r=$((r + 1))
done
# Every other pass runs backwards, so the player does not always offer the same corner first.
backwards=""
for name in $lines; do backwards="$name $backwards"; done

{
    echo "wait 6"  # the count-down
    step=0
    cycle=0
    while [ $cycle -lt 90 ]; do
        order=$lines
        if [ $((cycle % 2)) -eq 1 ]; then order=$backwards; fi
        for name in $order; do
            echo "tap-node $name"
            echo "wait 0.1"
            step=$((step + 1))
            if [ $((step % 10)) -eq 0 ]; then
                n=$(printf '%04d' $((step / 10)))
                echo "dump $out/run/tree-$n.txt"
                if [ $((step % 20)) -eq 0 ]; then echo "shot $out/run/screen-$n.png"; fi
            fi
        done
        cycle=$((cycle + 1))
    done
    echo "quit"
} > "$script"

"$gridlark" --headless --data-dir "$out/run/data" --table computer --events "$out/run/events.jsonl" \
    --script "$script" > "$out/run/log.txt" 2>&1

kept=""
for tree in "$out"/run/tree-*.txt; do
    n=${tree##*tree-}
    n=${n%.txt}
    [ -f "$out/run/screen-$n.png" ] || continue
    grep -q '^ *ParticleFireworks ' "$tree" || continue
    [ "$(grep -c 'Sprite name="B-' "$tree")" -eq 28 ] || continue
    kept=$n
    [ -n "${first:-}" ] && break
    first=$n
done
if [ -n "$kept" ]; then
    n=$kept
    tree="$out/run/tree-$n.txt"
    cp "$out/run/screen-$n.png" "$out/shell-local-match-end.png"
    cp "$tree" "$out/shell-local-match-end.txt"
    grep '"event":"game-over"' "$out/run/events.jsonl" | head -1
    rm -rf "$out/run"
    echo "kept $out/shell-local-match-end.png (second $n of the taps)"
    exit 0
fi
echo "no shot shows the end of a match: see $out/run" >&2
exit 1
