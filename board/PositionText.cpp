#include "board/PositionText.h"

#include <cstdio>
#include <vector>

namespace gridlark::board {
namespace {

// One dot character plus two for the edge or box interior. A closing dot adds one more, so 5
// columns make 5 * 3 + 1 = 16 characters.
constexpr int kCellWidth = 3;

struct Reader {
    PositionError& error;

    // The result is false in every case, so a reader can record the error and leave with a single
    // return statement.
    bool fail(int line, int column, std::string message) {
        error.line = line;
        error.column = column;
        error.message = std::move(message);
        return false;
    }
};

std::string quoted(char ch) {
    if (ch >= 0x20 && ch < 0x7f) return std::string("'") + ch + "'";
    char code[8];
    // Without the cast, a byte such as 0xe9 would be sign-extended where char is signed and print
    // as 0xffffffe9, cut off by the buffer.
    std::snprintf(code, sizeof code, "0x%02x", static_cast<unsigned char>(ch));
    return code;
}

// The views point into `text`, so its storage must outlive the returned vector.
std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // With <= the piece after the last '\n' is also added, even when empty: "a\n" gives "a" and
    // "", and the blank one is popped below. Empty input therefore ends as an empty vector.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string_view::npos) lines.pop_back();
    return lines;
}

// Strips spaces only; a tab stays and is judged by the row readers.
std::string_view trimRight(std::string_view line) {
    const size_t last = line.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
}

// Line 2r: "+--+  +" ... with every '+' in place and "--" or "  " between.
bool readDotLine(Reader& in, std::string_view line, int lineNo, int r, BoardPosition& p) {
    line = trimRight(line);
    const int width = p.cols * kCellWidth + 1;
    for (int x = 0; x < width; ++x) {
        // At the final dot c equals p.cols, but that position takes the dot branch, so hedge is
        // indexed only with c < p.cols.
        const int c = x / kCellWidth;
        const bool dot = x % kCellWidth == 0;
        if (x >= static_cast<int>(line.size()))
            return in.fail(lineNo, x + 1, "the line ends early; it must be as wide as line 1 (" +
                                              std::to_string(width) + " characters)");
        const char ch = line[static_cast<size_t>(x)];
        if (dot) {
            if (ch != '+') return in.fail(lineNo, x + 1, "expected '+', found " + quoted(ch));
            continue;
        }
        // Index of the first of the two edge characters. For x = 5 it is 5 - 2 + 1 = 4, so "- " is
        // refused at its second character.
        const char pair = line[static_cast<size_t>(x - x % kCellWidth + 1)];
        if ((ch != '-' && ch != ' ') || ch != pair)
            return in.fail(lineNo, x + 1, "expected \"--\" or two spaces for a horizontal line, found " + quoted(ch));
        // Recorded once per pair, before the second character is checked. A half-read edge does no
        // harm, since parsePosition drops p on failure.
        if (x % kCellWidth == 1 && ch == '-') p.hedge[static_cast<size_t>(r)][static_cast<size_t>(c)] = 1;
    }
    if (static_cast<int>(line.size()) > width)
        return in.fail(lineNo, width + 1, "the line is longer than line 1");
    return true;
}

// Line 2r+1: '|' or ' ' at each dot column, anything printable inside the boxes.
bool readBoxLine(Reader& in, std::string_view line, int lineNo, int r, BoardPosition& p) {
    // Trailing spaces count for nothing here: a short line is accepted, and the vertical lines
    // past its end are left as p already had them.
    line = trimRight(line);
    const int width = p.cols * kCellWidth + 1;
    // This bound also keeps x / kCellWidth at p.cols or less in the loop below.
    if (static_cast<int>(line.size()) > width) return in.fail(lineNo, width + 1, "the line is longer than line 1");
    for (int x = 0; x < static_cast<int>(line.size()); ++x) {
        const char ch = line[static_cast<size_t>(x)];
        if (x % kCellWidth == 0) {
            if (ch != '|' && ch != ' ')
                return in.fail(lineNo, x + 1, "expected '|' or a space for a vertical line, found " + quoted(ch));
            if (ch == '|') p.vedge[static_cast<size_t>(r)][static_cast<size_t>(x / kCellWidth)] = 1;
        } else if (ch < 0x20 || ch >= 0x7f) {
            return in.fail(lineNo, x + 1, "a box interior holds " + quoted(ch) + ", which is not printable");
        }
    }
    return true;
}

}  // namespace

std::string PositionError::describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

bool parsePosition(std::string_view text, BoardPosition& position, PositionError& error) {
    Reader in{error};
    BoardPosition p;
    p.rows = 0;
    p.cols = 0;
    const std::vector<std::string_view> lines = textLines(text);
    if (lines.empty()) return in.fail(1, 1, "no position: the input is empty");
    const int count = static_cast<int>(lines.size());
    // Trailing blank lines are gone by now, so they don't affect the count. Each row adds two
    // lines and the bottom edge one: 7 lines mean 3 rows.
    if (count < 3 || count % 2 == 0)
        return in.fail(count, 1, "a position has 2 x rows + 1 lines (3 to 19); found " + std::to_string(count));
    p.rows = (count - 1) / 2;
    if (p.rows > gridlark::board::kMaxRows)
        return in.fail(count, 1, "at most " + std::to_string(gridlark::board::kMaxRows) + " rows of boxes; found " +
                                     std::to_string(p.rows));
    const int width = static_cast<int>(trimRight(lines[0]).size());
    // The smallest width is 4, one box. A width of 8 fails because 7 is not a multiple of 3, and a
    // blank first line fails with width 0.
    if (width < kCellWidth + 1 || (width - 1) % kCellWidth != 0)
        return in.fail(1, width + 1, "line 1 must be 3 x cols + 1 characters wide, ending in '+'");
    p.cols = (width - 1) / kCellWidth;
    if (p.cols > gridlark::board::kMaxCols)
        return in.fail(1, width, "at most " + std::to_string(gridlark::board::kMaxCols) + " columns of boxes; found " +
                                     std::to_string(p.cols));
    for (int i = 0; i < count; ++i) {
        const bool ok = i % 2 == 0 ? readDotLine(in, lines[static_cast<size_t>(i)], i + 1, i / 2, p)
                                   : readBoxLine(in, lines[static_cast<size_t>(i)], i + 1, i / 2, p);
        if (!ok) return false;
    }
    countSides(p);
    position = p;
    return true;
}

std::string formatPosition(const BoardPosition& p) {
    std::string text;
    for (int r = 0; r <= p.rows; ++r) {
        for (int c = 0; c < p.cols; ++c) text += p.hedge[static_cast<size_t>(r)][static_cast<size_t>(c)] > 0 ? "+--" : "+  ";
        text += "+\n";
        // There is one more dot line than box lines, so the bottom edge ends the text.
        if (r == p.rows) break;
        std::string line;
        for (int c = 0; c <= p.cols; ++c) {
            line += p.vedge[static_cast<size_t>(r)][static_cast<size_t>(c)] > 0 ? '|' : ' ';
            if (c < p.cols) line += "  ";
        }
        // A row with no vertical lines becomes an empty line. It still parses, because a dot line
        // follows it and it is never taken for a trailing blank.
        text += std::string(trimRight(line)) + "\n";
    }
    return text;
}

// Each comparison adds 0 or 1, so a line counts as one side whatever positive value it holds.
void countSides(BoardPosition& p) {
    p.boxSides = {};
    for (int r = 0; r < p.rows; ++r) {
        for (int c = 0; c < p.cols; ++c) {
            const auto R = static_cast<size_t>(r), C = static_cast<size_t>(c);
            p.boxSides[R][C] = (p.hedge[R][C] > 0) + (p.hedge[R + 1][C] > 0) + (p.vedge[R][C] > 0) +
                               (p.vedge[R][C + 1] > 0);
        }
    }
}

std::string drawnLinesText(const BoardPosition& p) {
    std::string text = std::to_string(p.rows) + "x" + std::to_string(p.cols);
    std::array<Line, kMaxLines> all;
    Board empty(p.rows, p.cols);
    const int n = empty.freeLines(all);
    for (int i = 0; i < n; ++i) {
        if (!p.isDrawn(all[static_cast<size_t>(i)])) continue;
        text += ' ';
        text += lineName(all[static_cast<size_t>(i)]);
    }
    return text;
}

bool parseDrawnLines(std::string_view text, BoardPosition& p, std::string& error) {
    size_t at = 0;
    auto word = [&]() {
        while (at < text.size() && text[at] == ' ') ++at;
        const size_t start = at;
        while (at < text.size() && text[at] != ' ') ++at;
        return std::string(text.substr(start, at - start));
    };
    const std::string size = word();
    int rows = 0, cols = 0;
    char x = 0, extra = 0;
    if (std::sscanf(size.c_str(), "%d%c%d%c", &rows, &x, &cols, &extra) != 3 || x != 'x' || rows < 1 || rows > kMaxRows ||
        cols < 1 || cols > kMaxCols) {
        error = "expected a size such as 4x7, found '" + size + "'";
        return false;
    }
    p = BoardPosition(rows, cols);
    for (std::string name = word(); !name.empty(); name = word()) {
        Line line;
        if (!parseLineName(name, line) || !p.isLine(line)) {
            error = "not a line of a " + size + " board: '" + name + "'";
            return false;
        }
        if (p.isDrawn(line)) {
            error = "line " + name + " given twice";
            return false;
        }
        p.mark(line);
    }
    return true;
}

// Works from the lines rather than boxSides, so it is right even before countSides has run.
int completeBoxes(const BoardPosition& p) {
    int n = 0;
    for (int r = 0; r < p.rows; ++r) {
        for (int c = 0; c < p.cols; ++c) {
            const auto R = static_cast<size_t>(r), C = static_cast<size_t>(c);
            n += p.hedge[R][C] > 0 && p.hedge[R + 1][C] > 0 && p.vedge[R][C] > 0 && p.vedge[R][C + 1] > 0;
        }
    }
    return n;
}

}  // namespace gridlark::board
