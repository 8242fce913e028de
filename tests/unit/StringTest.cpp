#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "base/ByteFind.h"
#include "base/String.h"
#include "tests/support/ReferenceFind.h"

namespace {

CString Make(const std::string& bytes) { return CString(bytes.data(), static_cast<int>(bytes.size())); }

}  // namespace

TEST(StringFind, StartPositions) {
    const CString text = "abcabc";
    EXPECT_EQ(text.Find("abc"), 0);
    EXPECT_EQ(text.Find("abc", 1), 3);
    EXPECT_EQ(text.Find("abc", 4), -1);
    EXPECT_EQ(text.Find("c", 6), -1);   // from equal to the length
    EXPECT_EQ(text.Find("a", -1), -1);  // negative from
    EXPECT_EQ(text.Find("a", 7), -1);
    EXPECT_EQ(text.Find("abcabcx"), -1);
    EXPECT_EQ(CString().Find("a"), -1);
}

// GBK trail bytes run from 0x40 to 0xFE: letters, '_', '[', '\\' and '@'
// can be the second byte of a Chinese character and must never start a match.
TEST(StringFind, NeverMatchesOnTrailByte) {
    struct Case {
        std::string text;
        std::string marker;
        int expected;
    };
    const Case cases[] = {
        {"\xB0\x61" "a", "a", 2},                    // 'a' as trail byte, then a real 'a'
        {"\xB0\x61", "a", -1},
        {"\x81\x40" "@x", "@x", 2},                  // 丂 ends in '@'
        {"\xD5\x5C" "\\n", "\\n", 2},                // a character ending in '\\'
        {"\xB1\x5B" "[", "[", 2},
        {"\xC4\x5F" "_blank\">", "_blank\">", 2},
        {"\xB1\xB1\xBE\xA9" "</a>", "</a>", 4},       // 北京</a>
        {"\xB1\xB1\xBE\xA9", "\xB1\xBE", -1},          // bytes across two characters
        {"x\xB1\xB1\xBE\xA9", "\xBE\xA9", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(Make(c.text).Find(c.marker.c_str()), c.expected) << c.text;
}

TEST(StringFind, AgreesWithCharacterSteppingOnRandomGbkText) {
    std::mt19937 random(20261212);
    const unsigned char alphabet[] = {'<', 'a', '_', '\\', '[', '@', '>', 0xB1, 0xBE, 0xA9, 0x81, 0xFE, 0xD5};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Some texts longer than the stretch searched byte by byte first.
        const int length = static_cast<int>(random() % (round % 10 == 0 ? 1500 : 60));
        for (int i = 0; i < length; ++i) text += static_cast<char>(alphabet[random() % sizeof alphabet]);
        std::string marker;
        const int markerLength = 1 + static_cast<int>(random() % (round % 2 ? 3 : 20));
        if (round % 2 == 0 && length > markerLength) {
            // Long markers taken from the text, so that they match, across
            // the 16-byte blocks and sometimes on a trail byte.
            marker = text.substr(random() % static_cast<unsigned>(length - markerLength), static_cast<size_t>(markerLength));
        } else {
            for (int i = 0; i < markerLength; ++i) marker += static_cast<char>(alphabet[random() % sizeof alphabet]);
        }
        const int from = static_cast<int>(random() % (length + 2)) - 1;
        ASSERT_EQ(Make(text).Find(marker.c_str(), from), ReferenceFind(text, marker, from))
            << "round " << round << " from " << from;
    }
}

TEST(StringFind, LongChineseRunBeforeMarker) {
    // 100000 characters whose trail byte is 'a', then the real "a": a search
    // that stepped wrongly would stop inside the run.
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "\xB0\x61";
    text += "ab";
    EXPECT_EQ(Make(text).Find("ab"), 200000);
    EXPECT_EQ(Make(text).Find("a", 199998), 200000);
    EXPECT_EQ(Make(text).Find("a", 199999), 199999);  // from itself is taken as a boundary
}

TEST(StringMid, Cuts) {
    const CString text = "0123456789";
    EXPECT_EQ(text.Mid(5, -3), "");
    EXPECT_EQ(text.Mid(11, 4), "");
    EXPECT_EQ(text.Mid(10, 4), "");
    EXPECT_EQ(text.Mid(8, 10), "89");
    EXPECT_EQ(text.Mid(-3, 2), "01");
    EXPECT_EQ(text.Mid(2, 3), "234");
    EXPECT_EQ(text.Mid(0, 0), "");
    for (int start : {-3, 0, 2, 8, 10, 11})
        for (int count : {-3, 0, 3, 10}) {
            CString appended = "x";
            appended.AppendMid(text, start, count);
            EXPECT_EQ(appended, "x" + text.Mid(start, count)) << start << " " << count;
        }
}

TEST(StringReverseFind, StepsByCharacter) {
    // 誠 is 0xD5 0x5C in GBK: its second byte is no backslash.
    EXPECT_EQ(Make("C:\\dir\\\xD5\x5C").ReverseFind('\\'), 6);
    EXPECT_EQ(Make("C:\\a\\b").ReverseFind('\\'), 4);
    EXPECT_EQ(Make("name").ReverseFind('\\'), -1);
}

// FindByte answers as memchr does, wherever the byte lies against the
// 16-byte blocks it reads, for bytes of either sign and for zero.
TEST(FindByte, AnswersAsMemchr) {
    for (const char wanted : {'<', '\0', static_cast<char>(0xFE)}) {
        for (size_t length = 0; length <= 40; ++length) {
            for (size_t at = 0; at <= length; ++at) {  // at == length: not there
                std::string data(length, 'x');
                if (at < length) data[at] = wanted;
                if (at + 3 < length) data[at + 3] = wanted;  // a later one is not found first
                const void* expected = std::memchr(data.data(), wanted, length);
                EXPECT_EQ(FindByte(data.data(), wanted, length), expected) << "length " << length << " at " << at;
            }
        }
    }
}
