// Runs gridlark-assetgen into a temporary folder once and checks every file the
// scenes load: images decode as 8-bit RGBA PNG of the expected size, the spinner
// sheet and the bitmap font parse and stay inside their textures, the sounds are
// well-formed PCM WAV files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The generator program is run once for the whole suite, and the tests then read the files it left
// in a temporary folder. Small parsers in this code pick PNG and WAV headers apart byte by byte
// and split the font description into key and value pairs, so the files are checked without the
// engine that loads them. The fixture keeps the folder and the exit code in static members that
// all its tests share. A missing file reads as empty text, which the size checks in front of the
// fixed-offset reads turn into a test failure.
struct ExpectedImage {
    std::string file;
    int width, height;
};

// Pixel sizes are the design sizes the scenes use times the content scale 1024/480.
std::vector<ExpectedImage> expectedImages() {
    std::vector<ExpectedImage> list = {
        {"board_dot.png", 40, 40},          {"Line7.png", 96, 32},
        {"progressbar_bg_img3.png", 137, 194}, {"progressbar_inner_img3.png", 137, 194},
        {"btn_bg_img.png", 213, 64},        {"btn_bg_chip.png", 235, 68},
        {"red_btn_bg.png", 64, 64},         {"blue_btn_img.png", 384, 73},
        {"guest_login_bg.png", 384, 73},    {"ok_button_bg.png", 171, 60},
        {"btn-player-top1.png", 102, 26},   {"btn-player-bottom1.png", 102, 26},
        {"back_btn_img.png", 47, 47},       {"btn_close_img.png", 43, 43},
        {"login_yellow_bg.png", 235, 64},   {"tbl_yellow_bg.png", 192, 34},
        {"MultiPlayerLabelBoard.png", 427, 85}, {"switch_red1.png", 107, 47},
        {"switch_green1.png", 107, 47},     {"switch_gray1.png", 107, 47},
        {"switch_white.png", 47, 47},       {"blankradio.png", 51, 51},
        {"radio1.png", 51, 51},             {"avtar.png", 136, 136},
        {"blank_player_img.png", 136, 136}, {"goldenFrame1.png", 132, 137},
        {"vsPlayer.png", 128, 128},         {"wheel2.png", 469, 469},
        {"wheel_ring.png", 512, 512},       {"wheel_stand.png", 363, 320},
        {"spinArrow.png", 64, 85},          {"spin_btn.png", 128, 128},
        {"wheel_45.png", 47, 47},           {"systemTbl.png", 235, 299},
        {"1000Tbl.png", 235, 299},          {"2000Tbl.png", 235, 299},
        {"10000Tbl.png", 235, 299},         {"coin_gold.png", 48, 48},
        {"icon-coin.png", 48, 48},          {"1000.png", 85, 85},
        {"2000.png", 85, 85},               {"10000.png", 85, 85},
        {"cancel.png", 40, 40},             {"white_setting.png", 44, 44},
        {"white_cup.png", 44, 44},          {"share-48.png", 48, 48},
        {"edit-2.png", 44, 44},             {"red_chat_img.png", 64, 64},
        {"Chat-icon.png", 96, 64},          {"text_chat1.png", 384, 68},
        {"no-internet.png", 213, 171},      {"background.png", 1024, 683},
        {"background1.png", 1024, 683},     {"splashScreen.png", 1024, 683},
        {"loginboard_img.png", 469, 405},   {"Alert-layout.png", 768, 512},
        {"icon.png", 512, 512},             {"loading1.png", 512, 256},
    };
    for (int i = 1; i <= 28; ++i) list.push_back({"gamePlayer" + std::to_string(i) + ".png", 136, 136});
    for (int i = 1; i <= 20; ++i) list.push_back({std::to_string(i) + ".png", 136, 136});
    for (int i : {0, 2, 3, 4, 5, 6, 7}) list.push_back({"loading" + std::to_string(i) + ".png", 84, 84});
    return list;
}

std::string readFile(const fs::path& path) {
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string
    // instead of an error, so callers must check the size before they index into it.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

uint32_t bigEndian32(const std::string& b, size_t at) {
    // Going through uint8_t stops a byte of 0x80 or more from being sign-extended where char is
    // signed. The bytes 00 00 04 00 give 1024. The caller makes sure that at + 3 lies inside the
    // string.
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

uint32_t littleEndian(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    // Starts at the last byte, which is the most significant, and shifts the earlier ones in below
    // it: 44 AC 00 00 becomes 0xAC44, which is 44100.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

// The numbers stay 0 unless valid is true, so callers test valid first.
struct PngHeader {
    bool valid = false;
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
};

PngHeader readPngHeader(const fs::path& path) {
    std::string b = readFile(path);
    PngHeader h;
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 for its length, 4 for its
    // type, 13 of data and 4 of checksum. Testing the size first keeps the reads below, up to
    // offset 25, within the string.
    if (b.size() < 33 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return h;
    h.valid = true;
    h.width = bigEndian32(b, 16);
    h.height = bigEndian32(b, 20);
    h.bitDepth = uint8_t(b[24]);
    h.colourType = uint8_t(b[25]);
    return h;
}

// "key=value key2=\"quoted\"" fields of one line, after its first word.
std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::istringstream in(line);
    std::string word;
    in >> word;
    // Words are split at white space, so a value has to be free of spaces to come through whole.
    while (in >> word) {
        auto eq = word.find('=');
        if (eq == std::string::npos) continue;
        std::string value = word.substr(eq + 1);
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one. file="font.png" yields font.png, and unquoted values pass unchanged.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        out[word.substr(0, eq)] = value;
    }
    return out;
}

class GeneratedAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A writable array, because mkdtemp replaces the X characters in place; afterwards it
        // holds the real folder name.
        char pattern[] = "/tmp/gridlark-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = new fs::path(pattern);
        // The single quotes keep a path with spaces together as one argument for the shell.
        std::string command = std::string("'") + ASSETGEN_PROGRAM + "' '" + folder_->string() + "'";
        // The result is only stored here, so that a failing generator shows up as a test of its
        // own.
        exitCode_ = std::system(command.c_str());
    }
    static void TearDownTestSuite() {
        // With an error code passed in, remove_all reports a failed cleanup there and does not
        // throw.
        std::error_code ignored;
        fs::remove_all(*folder_, ignored);
        delete folder_;
        folder_ = nullptr;
    }
    static fs::path path(const std::string& file) { return *folder_ / file; }

    // Static because googletest creates a new fixture object for each test, while the folder has
    // to outlive them all.
    static fs::path* folder_;
    static int exitCode_;
};

fs::path* GeneratedAssets::folder_ = nullptr;
// Stays -1 until the generator has run, so a setup that stopped early cannot look like success.
int GeneratedAssets::exitCode_ = -1;

TEST_F(GeneratedAssets, GeneratorSucceeds) { EXPECT_EQ(exitCode_, 0); }

TEST_F(GeneratedAssets, EveryImageIsRgbaPngOfItsSize) {
    for (const auto& image : expectedImages()) {
        SCOPED_TRACE(image.file);
        PngHeader h = readPngHeader(path(image.file));
        // A missing image ends the test at once, whereas a wrong size or format is noted and the
        // loop goes on to the next image.
        ASSERT_TRUE(h.valid) << "missing or not a PNG";
        EXPECT_EQ(h.width, uint32_t(image.width));
        EXPECT_EQ(h.height, uint32_t(image.height));
        EXPECT_EQ(h.bitDepth, 8);
        EXPECT_EQ(h.colourType, 6) << "expected RGBA";
    }
}

TEST_F(GeneratedAssets, SpinnerSheetListsEightFramesInsideItsTexture) {
    std::istringstream in(readFile(path("loading1.plist")));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "# gridlark sprite sheet 1");
    ASSERT_TRUE(std::getline(in, line));
    ASSERT_EQ(line, "texture loading1.png");
    PngHeader texture = readPngHeader(path("loading1.png"));
    ASSERT_TRUE(texture.valid);
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string word, name;
        int x = -1, y = -1, w = -1, h = -1;
        // A frame line has six parts: the word frame, a name, then x, y, width and height. A line
        // with fewer, or with text in place of a number, stops the test.
        ASSERT_TRUE(f >> word >> name >> x >> y >> w >> h) << line;
        EXPECT_EQ(word, "frame");
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        // The sum may equal the texture width, since a frame can end exactly at the edge. The sign
        // checks come first because a negative sum would turn into a huge unsigned number here.
        EXPECT_LE(uint32_t(x + w), texture.width) << name;
        EXPECT_LE(uint32_t(y + h), texture.height) << name;
        names.push_back(name);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i) expected.push_back("loading" + std::to_string(i) + ".png");
    // Comparing the whole lists checks the order as well as the names, and also catches an extra
    // or repeated frame.
    EXPECT_EQ(names, expected);
}

TEST_F(GeneratedAssets, BitmapFontCoversPrintableAscii) {
    std::istringstream in(readFile(path("fonts/font.fnt")));
    std::string line;
    std::map<std::string, std::string> common, page;
    std::map<int, std::map<std::string, std::string>> chars;
    // Without a "chars" line this stays -1, which can never equal the number of glyphs read.
    int declared = -1;
    bool info = false;
    while (std::getline(in, line)) {
        if (line.rfind("info ", 0) == 0) info = !fields(line)["size"].empty();
        if (line.rfind("common ", 0) == 0) common = fields(line);
        if (line.rfind("page ", 0) == 0) page = fields(line);
        if (line.rfind("chars ", 0) == 0) declared = std::stoi(fields(line)["count"]);
        // The space in the prefix matters: without it the "chars" count line would be taken for a
        // glyph too.
        if (line.rfind("char ", 0) == 0) {
            auto f = fields(line);
            // Glyphs are keyed by id, so a repeated id takes up one entry and the declared count
            // no longer matches.
            chars[std::stoi(f["id"])] = f;
        }
    }
    EXPECT_TRUE(info);
    ASSERT_EQ(common["pages"], "1");
    EXPECT_GT(std::stoi(common["lineHeight"]), 0);
    EXPECT_GT(std::stoi(common["base"]), 0);
    ASSERT_EQ(page["file"], "font.png");
    PngHeader texture = readPngHeader(path("fonts/font.png"));
    ASSERT_TRUE(texture.valid);
    EXPECT_EQ(std::to_string(texture.width), common["scaleW"]);
    EXPECT_EQ(std::to_string(texture.height), common["scaleH"]);
    EXPECT_EQ(declared, int(chars.size()));
    for (int id = 32; id <= 126; ++id) {
        SCOPED_TRACE(id);
        // Checked before the lookup below, which would otherwise add an empty glyph whose missing
        // numbers make stoi throw.
        ASSERT_EQ(chars.count(id), 1u);
        auto& c = chars[id];
        EXPECT_GT(std::stoi(c["xadvance"]), 0);
        EXPECT_LE(uint32_t(std::stoi(c["x"]) + std::stoi(c["width"])), texture.width);
        EXPECT_LE(uint32_t(std::stoi(c["y"]) + std::stoi(c["height"])), texture.height);
        // Id 32 is the space, which may have no picture and needs just an advance.
        if (id != 32) {
            EXPECT_GT(std::stoi(c["width"]), 0);
        }
    }
}

TEST_F(GeneratedAssets, SoundsArePcmWavFiles) {
    struct Case {
        const char* file;
        double minSeconds, maxSeconds;
    } cases[] = {{"button-sound.wav", 0.01, 0.2}, {"winner.wav", 0.8, 3.0}, {"spin-wheel.wav", 1.5, 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string b = readFile(path(c.file));
        // The plain header is 44 bytes long, so the fixed offsets read below all lie inside the
        // file.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        // The RIFF size leaves out its own first 8 bytes, the tag and the size field.
        EXPECT_EQ(littleEndian(b, 4, 4), b.size() - 8);
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        // A format chunk of 16 bytes starting at offset 20 ends at 36, which is where the data
        // chunk is looked for.
        EXPECT_EQ(littleEndian(b, 16, 4), 16u);
        EXPECT_EQ(littleEndian(b, 20, 2), 1u);      // PCM
        EXPECT_EQ(littleEndian(b, 22, 2), 1u);      // mono
        EXPECT_EQ(littleEndian(b, 24, 4), 44100u);  // rate
        EXPECT_EQ(littleEndian(b, 34, 2), 16u);     // bits
        EXPECT_EQ(b.substr(36, 4), "data");
        uint32_t data = littleEndian(b, 40, 4);
        EXPECT_EQ(data, b.size() - 44);
        // One mono sample takes 2 bytes, so a second is 88200 bytes; 8820 bytes of data would last
        // 0.1 seconds.
        double seconds = data / 2.0 / 44100.0;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
    }
}

}  // namespace
