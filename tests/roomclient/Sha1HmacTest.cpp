// Our SHA-1 and HMAC-SHA1 against the RFC 3174 and RFC 2202 test vectors.
#include <gtest/gtest.h>

#include <string>

#include "roomclient/HmacSha1.h"
#include "roomclient/Sha1.h"

using namespace GridlarkGame;

namespace {

std::string hex(const unsigned char* d, int n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}

std::string sha1Hex(const std::string& text, int repeat) {
    CSHA1 sha;
    for (int i = 0; i < repeat; ++i) sha.Update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    sha.Final();
    unsigned char d[20];
    sha.GetHash(d);
    return hex(d, 20);
}

std::string hmacHex(const std::string& key, const std::string& text) {
    unsigned char d[20];
    CHMAC_SHA1 hmac;
    hmac.HMAC_SHA1(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                   reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()), d);
    return hex(d, 20);
}

}  // namespace

TEST(Sha1, MatchesRfc3174Vectors) {
    struct Case { const char* id; std::string text; int repeat; const char* digest; } cases[] = {
        {"TEST1", "abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"TEST2", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"TEST3", "a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {"TEST4", "0123456701234567012345670123456701234567012345670123456701234567", 10,
         "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
        {"empty", "", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    };
    for (const auto& c : cases) EXPECT_EQ(sha1Hex(c.text, c.repeat), c.digest) << c.id;
}

TEST(Sha1, ResetStartsOver) {
    CSHA1 sha;
    sha.Update(reinterpret_cast<const unsigned char*>("junk"), 4);
    sha.Reset();
    sha.Update(reinterpret_cast<const unsigned char*>("abc"), 3);
    sha.Final();
    unsigned char d[20];
    sha.GetHash(d);
    EXPECT_EQ(hex(d, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(HmacSha1, MatchesRfc2202Vectors) {
    struct Case { int id; std::string key, text; const char* digest; } cases[] = {
        {1, std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {2, "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {3, std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {4, "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19",
         std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {5, std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {6, std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {7, std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const auto& c : cases) EXPECT_EQ(hmacHex(c.key, c.text), c.digest) << "RFC 2202 case " << c.id;
}

TEST(HmacSha1, TextLongerThanAnyWorkBufferIsHashedWhole) {
    std::string longText(10000, 'x');
    EXPECT_EQ(hmacHex("", longText).size(), 40u);
    EXPECT_NE(hmacHex("", longText), hmacHex("", longText.substr(0, 4096)));
}
