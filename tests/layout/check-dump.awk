# Reads one `dump` of the node tree and prints a line per layout fault:
#  - a shown node whose box leaves the screen (the root scene's box), unless it covers the whole
#    screen (a backdrop picture scaled evenly and cropped at the sides that do not fit);
#  - a board node (H-r-c, V-r-c, B-r-c) overlapping a seat panel, a turn ring or the result
#    banner (tag 176): the finished board is what tells who won;
#  - the count-down's label (tag 133) reaching outside the board (tag 130).
# Seat panels are the children of the seat columns' inner layouts (tags 127 and 128); turn rings
# are the progress timers with tag 134. A scrolling list's rows are judged by what the list shows:
# the dump leaves out rows scrolled wholly out of it, and the list itself must be on screen.
function box(line, parts,   s) {
    s = line
    sub(/.* box=\(/, "", s)
    sub(/\).*/, "", s)
    return split(s, parts, ",")
}
function indent(line) { match(line, /^ */); return RLENGTH }
function overlaps(a, b) {
    return a[1] < b[1] + b[3] && b[1] < a[1] + a[3] && a[2] < b[2] + b[4] && b[2] < a[2] + a[4]
}
BEGIN { slack = 0.5; panels = 0; board = 0; innerDepth = -1; listDepth = -1; banner = 0; boardArea = 0; countdown = 0 }
NR == 1 { box($0, root); next }
{
    depth = indent($0)
    box($0, b)
    name = $0
    sub(/.* name="/, "", name)
    sub(/".*/, "", name)
    what = substr($0, depth + 1)
    sub(/ tag=.*/, "", what)
    if (listDepth >= 0 && depth <= listDepth) listDepth = -1
    inList = listDepth >= 0
    if (!inList && what ~ /^(ListView|ScrollView)/) listDepth = depth
    covers = b[1] <= root[1] + slack && b[2] <= root[2] + slack && b[1] + b[3] >= root[1] + root[3] - slack &&
             b[2] + b[4] >= root[2] + root[4] - slack
    if (!inList && !covers && (b[1] < root[1] - slack || b[2] < root[2] - slack ||
        b[1] + b[3] > root[1] + root[3] + slack || b[2] + b[4] > root[2] + root[4] + slack))
        printf "%s: %s box=(%s,%s,%s,%s) leaves the screen (%s x %s)\n", screen, what, b[1], b[2], b[3], b[4],
               root[3], root[4]
    if ($0 ~ / tag=176 /) { banner = 1; for (i = 1; i <= 4; ++i) bannerBox[i] = b[i] }
    if ($0 ~ / tag=130 /) { boardArea = 1; for (i = 1; i <= 4; ++i) boardLayout[i] = b[i] }
    if ($0 ~ / tag=133 /) {
        countdown = 1
        for (i = 1; i <= 4; ++i) countdownBox[i] = b[i]
        countdownText = $0
        sub(/.* text=/, "", countdownText)
    }
    if (innerDepth >= 0 && depth <= innerDepth) innerDepth = -1
    if ($0 ~ / tag=12[78] /) { innerDepth = depth; next }
    if ((innerDepth >= 0 && depth == innerDepth + 2) || $0 ~ /^ *ProgressTimer .* tag=134 /) {
        ++panels
        for (i = 1; i <= 4; ++i) panel[panels, i] = b[i]
        panelWhat[panels] = what
    }
    if (name ~ /^[HVB]-[0-9]+-[0-9]+$/) {
        ++board
        for (i = 1; i <= 4; ++i) boardBox[board, i] = b[i]
        boardName[board] = name
    }
}
END {
    if (banner && bannerBox[3] > 0 && bannerBox[4] > 0)
        for (n = 1; n <= board; ++n) {
            for (i = 1; i <= 4; ++i) bb[i] = boardBox[n, i]
            if (overlaps(bannerBox, bb))
                printf "%s: board node %s lies under the result banner (%s,%s,%s,%s)\n", screen, boardName[n],
                       bannerBox[1], bannerBox[2], bannerBox[3], bannerBox[4]
        }
    if (countdown && boardArea && (countdownBox[1] < boardLayout[1] - slack || countdownBox[2] < boardLayout[2] - slack ||
        countdownBox[1] + countdownBox[3] > boardLayout[1] + boardLayout[3] + slack ||
        countdownBox[2] + countdownBox[4] > boardLayout[2] + boardLayout[4] + slack))
        printf "%s: the count-down %s box=(%s,%s,%s,%s) reaches outside the board (%s,%s,%s,%s)\n", screen,
               countdownText, countdownBox[1], countdownBox[2], countdownBox[3], countdownBox[4], boardLayout[1],
               boardLayout[2], boardLayout[3], boardLayout[4]
    for (p = 1; p <= panels; ++p) {
        for (i = 1; i <= 4; ++i) pb[i] = panel[p, i]
        for (n = 1; n <= board; ++n) {
            for (i = 1; i <= 4; ++i) bb[i] = boardBox[n, i]
            if (overlaps(pb, bb))
                printf "%s: board node %s lies under the seat's %s (%s,%s,%s,%s)\n", screen, boardName[n],
                       panelWhat[p], pb[1], pb[2], pb[3], pb[4]
        }
    }
}
