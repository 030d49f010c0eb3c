// Decoding untrusted bytes and saving pictures.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "RenderFixture.h"

using namespace engine;

namespace {

// Encodes generated pictures to files, reads the bytes back and checks what the image decoder
// accepts, refuses and reports. The path is testPattern to pixels, encoded to a file and back to
// bytes, then decodes or an Image to pixels again. To build bad input, the tests start from a good
// encoding and cut it, flip a byte or patch the size fields, so that little besides the intended
// defect differs. The remaining tests cover raw pixel input and the rules for saving.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A small picture with distinct corners, so a round trip that flips or shifts is caught.
std::vector<uint8_t> testPattern(int w, int h) {
    // Widened to size_t before multiplying, so the byte count is not computed in int. Pixels are 4
    // bytes, row by row.
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Red runs from 0 to 255 across the width and green down the height; at a width of 16
            // each column adds 17. Dividing by w - 1 and h - 1 means both sides must be at least
            // 2.
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            p[2] = 40;
            p[3] = 255;
        }
    return px;
}

uint32_t crc32(const uint8_t* data, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        // Handles one bit at a time, lowest first. 0 - (c & 1) is all ones when the low bit is set
        // and zero otherwise, so the polynomial is mixed in only for set bits, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Most significant byte first, the byte order PNG uses for its integers.
void putBE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// Rewrites the PNG's IHDR dimensions (with a valid CRC), as a hostile file would.
void setPngSize(std::vector<uint8_t>& png, uint32_t w, uint32_t h) {
    // The 8 byte signature and the 4 byte chunk length put the chunk type at 12, the width at 16
    // and the height at 20.
    putBE32(&png[16], w);
    putBE32(&png[20], h);
    // Must come after both sizes are written. The checksum covers the 4 type bytes and 13 data
    // bytes from offset 12, and is stored right behind them at 12 + 17 = 29.
    putBE32(&png[29], crc32(&png[12], 17));
}

// Rewrites the JPEG's frame header dimensions.
void setJpegSize(std::vector<uint8_t>& jpg, uint16_t w, uint16_t h) {
    // Starts after the two byte start marker and scans byte by byte for a baseline or progressive
    // frame header. The bound keeps the furthest write, i + 8, inside the buffer.
    for (size_t i = 2; i + 9 < jpg.size(); ++i) {
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
            // Marker, length and precision take five bytes, and JPEG stores height before width.
            jpg[i + 5] = uint8_t(h >> 8), jpg[i + 6] = uint8_t(h);
            jpg[i + 7] = uint8_t(w >> 8), jpg[i + 8] = uint8_t(w);
            return;
        }
    }
    // FAIL returns from the function without a value, so this helper has to stay void.
    FAIL() << "no frame header";
}

}  // namespace

class ImageCodecTest : public RenderTest {
protected:
    std::vector<uint8_t> encoded(const char* name, int w = 16, int h = 12) {
        auto px = testPattern(w, h);
        Image image;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(image.initWithRawData(px.data(), w, h));
        std::string path = (dir / name).string();
        // The extension in the name picks the codec, so the same helper yields PNG or JPEG bytes.
        EXPECT_TRUE(image.saveToFile(path, false));
        return readFile(path);
    }
    bool decodes(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
        // A new Image for each call, so no error text or pixels carry over from an earlier decode.
        Image image;
        bool ok = image.initWithImageData(bytes.data(), bytes.size());
        if (error) *error = image.getError();
        return ok;
    }
};

TEST_F(ImageCodecTest, PngRoundTripKeepsEveryPixel) {
    auto bytes = encoded("pattern.png");
    Image back;
    ASSERT_TRUE(back.initWithImageData(bytes.data(), bytes.size()));
    EXPECT_EQ(back.getFileType(), Image::Format::PNG);
    EXPECT_EQ(back.getWidth(), 16);
    EXPECT_EQ(back.getHeight(), 12);
    // PNG is lossless, so the bytes must match exactly, alpha included.
    EXPECT_EQ(back.getRGBA(), testPattern(16, 12));
}

TEST_F(ImageCodecTest, JpegRoundTripIsCloseAndOpaque) {
    auto bytes = encoded("pattern.jpg", 32, 32);
    Image back;
    ASSERT_TRUE(back.initWithImageData(bytes.data(), bytes.size()));
    EXPECT_EQ(back.getFileType(), Image::Format::JPG);
    ASSERT_EQ(back.getWidth(), 32);
    auto want = testPattern(32, 32);
    const auto& got = back.getRGBA();
    int worst = 0;
    // JPEG is lossy, so the largest difference in a channel is bounded instead of asking for
    // equality.
    for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::abs(int(want[i]) - int(got[i])));
    EXPECT_LE(worst, 24);
    EXPECT_EQ(got[3], 255);
}

TEST_F(ImageCodecTest, RefusesDamagedData) {
    auto png = encoded("a.png");
    auto jpg = encoded("a.jpg", 32, 32);
    struct Case {
        const char* id;
        std::vector<uint8_t> bytes;
    };
    // Both helpers take the vector by value, so png and jpg stay intact for the rows that follow.
    auto cut = [](std::vector<uint8_t> v, size_t keep) { v.resize(keep); return v; };
    auto flip = [](std::vector<uint8_t> v, size_t at) { v[at] ^= 0x5A; return v; };
    // A PNG signature is 8 bytes and the header chunk 25, hence the cut at 33. The closing chunk
    // is 12 bytes, so dropping 14 also bites into the checksum before it, while size - 20 hits
    // data covered by that checksum. A JPEG ends in a two byte end marker.
    std::vector<Case> cases = {
        {"empty", {}},
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", cut(png, 8)},
        {"png header only", cut(png, 33)},
        {"png half", cut(png, png.size() / 2)},
        {"png last chunk cut", cut(png, png.size() - 14)},
        {"png corrupt data", flip(png, png.size() - 20)},
        {"jpeg markers only", cut(jpg, 4)},
        {"jpeg half", cut(jpg, jpg.size() / 2)},
        {"jpeg no end", cut(jpg, jpg.size() - 2)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodes(c.bytes, &error)) << c.id;
        EXPECT_FALSE(error.empty()) << c.id;
    }
}

TEST_F(ImageCodecTest, RefusesOversizedDimensionsBeforeDecoding) {
    struct Case {
        const char* id;
        uint32_t w, h;
        bool ourLimit;  // refused by our limit rather than libpng's own
    };
    const Case cases[] = {
        {"one over in width", Image::kMaxDimension + 1, 1, true},
        {"one over in height", 1, Image::kMaxDimension + 1, true},
        {"huge", 0x7FFFFFFF, 0x7FFFFFFF, false},
    };
    auto png = encoded("b.png");
    for (const auto& c : cases) {
        auto bytes = png;
        // The checksum is renewed along with the size, so the refusal cannot be blamed on a
        // checksum mismatch.
        setPngSize(bytes, c.w, c.h);
        std::string error;
        EXPECT_FALSE(decodes(bytes, &error)) << c.id;
        if (c.ourLimit) {
            EXPECT_NE(error.find("too large"), std::string::npos) << c.id << ": " << error;
        }
    }
    // Height 2 is the smallest testPattern can draw.
    auto atLimit = encoded("limit.png", Image::kMaxDimension, 2);
    EXPECT_TRUE(decodes(atLimit)) << "a picture exactly at the limit loads";
    auto jpg = encoded("b.jpg", 32, 32);
    setJpegSize(jpg, 9000, 16);
    std::string error;
    EXPECT_FALSE(decodes(jpg, &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

TEST_F(ImageCodecTest, RawDataOutsideLimitsIsRefused) {
    std::vector<uint8_t> px(16, 255);
    Image image;
    EXPECT_FALSE(image.initWithRawData(px.data(), 0, 4));
    // The buffer holds 16 bytes, just enough for the 2 by 2 image below, so this size has to be
    // refused before any pixel is read.
    EXPECT_FALSE(image.initWithRawData(px.data(), Image::kMaxDimension + 1, 1));
    EXPECT_FALSE(image.initWithRawData(nullptr, 2, 2));
    EXPECT_TRUE(image.initWithRawData(px.data(), 2, 2));
}

TEST_F(ImageCodecTest, SaveRefusesUnknownExtensionAndEmptyImage) {
    auto px = testPattern(4, 4);
    Image image;
    // No pixels have been set yet, so there is nothing to save even though the extension is fine.
    EXPECT_FALSE(image.saveToFile((dir / "x.png").string()));
    ASSERT_TRUE(image.initWithRawData(px.data(), 4, 4));
    EXPECT_FALSE(image.saveToFile((dir / "x.bmp").string()));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.bmp"));
    EXPECT_FALSE(image.saveToFile((dir / "missing-folder" / "x.png").string()));
    // Upper case extensions count too.
    EXPECT_TRUE(image.saveToFile((dir / "X.JPG").string()));
}

TEST_F(ImageCodecTest, SavedPngWithoutAlphaIsOpaque) {
    // Half-transparent red. The second argument of saveToFile drops the alpha, so reading the file
    // back must give 255 and not 128.
    std::vector<uint8_t> px = {255, 0, 0, 128};
    Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), 1, 1));
    std::string path = (dir / "rgb.png").string();
    ASSERT_TRUE(image.saveToFile(path, true));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(path));
    EXPECT_EQ(back.getRGBA()[3], 255);
}
