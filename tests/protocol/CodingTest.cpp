#include "protocol/Base64.h"
#include "protocol/LoginSignature.h"
#include "protocol/Sha1.h"
#include "protocol/UrlCoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace gridlark::protocol;

namespace {

std::string hex(const Sha1Digest& d) {
    static const char kHex[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : d) { s.push_back(kHex[b >> 4]); s.push_back(kHex[b & 15]); }
    return s;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct DigestCase { const char* id; std::string key; std::string data; const char* digest; };

}  // namespace

TEST(Sha1, Rfc3174Vectors) {
    const DigestCase cases[] = {
        {"abc", "", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"two-blocks", "", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"million-a", "", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"640-bytes", "", repeat("01234567", 80), "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
        {"empty", "", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(sha1(c.data)), c.digest) << c.id;
}

TEST(Sha1, FedInPiecesEqualsWhole) {
    std::string data = repeat("piece of data ", 37);
    Sha1 s;
    for (size_t i = 0; i < data.size(); i += 7) s.update(data.data() + i, std::min<size_t>(7, data.size() - i));
    EXPECT_EQ(hex(s.finish()), hex(sha1(data)));
}

TEST(HmacSha1, Rfc2202Vectors) {
    std::string key4;
    for (int i = 1; i <= 25; ++i) key4.push_back(static_cast<char>(i));
    const DigestCase cases[] = {
        {"1", std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"2", "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {"3", std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {"4", key4, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {"5", std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {"6", std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {"7", std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(hmacSha1(c.key, c.data)), c.digest) << "RFC 2202 case " << c.id;
}

TEST(Base64, Rfc4648Vectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(base64Encode(reinterpret_cast<const uint8_t*>(in.data()), in.size()), out) << in;
}

TEST(UrlEncode, EncodesBase64SignsAndKeepsUnreserved) {
    EXPECT_EQ(urlEncode("a+b/c=="), "a%2Bb%2Fc%3D%3D");
    EXPECT_EQ(urlEncode("AZaz09~-_."), "AZaz09~-_.");
    EXPECT_EQ(urlEncode("\xc3\xa9 "), "%C3%A9%20");
}

TEST(Base64, DecodeReadsBackWhatEncodeWrote) {
    const std::string cases[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", std::string("\0\xff\x10", 3)};
    for (const auto& in : cases)
        EXPECT_EQ(base64Decode(base64Encode(reinterpret_cast<const uint8_t*>(in.data()), in.size())), in) << in;
    EXPECT_EQ(base64Decode("Zm9v!YmFy"), "foo");  // stops at the first character outside the alphabet
}

TEST(UrlCoding, HexByteIsUpperCaseHighNibbleFirst) {
    EXPECT_EQ(hexByte(0x00), "00");
    EXPECT_EQ(hexByte(0x2B), "2B");
    EXPECT_EQ(hexByte(0xFF), "FF");
}

TEST(LoginSignature, IsTheEncodedHmacOfTheFixedText) {
    const std::string message = "timeStamp2017-03-03T9:5:0.000Zuseraliceversion1.0";
    Sha1Digest d = hmacSha1("secret", message);
    EXPECT_EQ(loginSignature("secret", "2017-03-03T9:5:0.000Z", "alice"), urlEncode(base64Encode(d.data(), d.size())));
}
