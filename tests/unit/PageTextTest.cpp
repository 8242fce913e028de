#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "news/PageText.h"
#include "tests/support/ReferencePageText.h"

namespace {

// Feeds body in chunks of the given size.
std::string Assemble(const std::string& body, size_t chunk) {
    CPageTextBuilder builder;
    for (size_t at = 0; at < body.size(); at += chunk) builder.Append(body.data() + at, std::min(chunk, body.size() - at));
    return builder.Text().str();
}

// Feeds body cut at the given offsets.
std::string AssembleAt(const std::string& body, const std::vector<size_t>& cuts) {
    CPageTextBuilder builder;
    size_t from = 0;
    for (size_t cut : cuts) {
        builder.Append(body.data() + from, cut - from);
        from = cut;
    }
    builder.Append(body.data() + from, body.size() - from);
    return builder.Text().str();
}

std::string Bytes(const char* data, size_t length) { return std::string(data, length); }

}  // namespace

TEST(PageText, LineAssembly) {
    const std::string longLine(3000, 'x');
    const std::string x1022(1022, 'x');
    struct Case {
        const char* name;
        std::string body;
        std::string expected;
    };
    const Case cases[] = {
        {"crlf", "one\r\ntwo\r\n", "one\ntwo\n"},
        {"bare cr dropped", "a\rb\n", "ab\n"},
        {"no final newline", "end", "end"},
        {"long line joined", longLine + "\n", longLine + "\n"},
        {"nul cuts its piece, line feed included", Bytes("ab\0cd\nef\n", 9), "abef\n"},
        {"nul at start", Bytes("\0xyz\n", 5), ""},
        {"empty", "", ""},
        {"only carriage returns", "\r\r\r", ""},
        {"several carriage returns in one 16-byte block",
         "a\rb\r\rc\r\r\rd\r\n\re\r" + std::string(40, 'f') + "\r\n" + std::string(33, '\r') + "g\n",
         "abcd\ne" + std::string(40, 'f') + "\ng\n"},
        {"carriage returns inside a cut piece", Bytes("a\0b\r\r\nc\n", 8), "ac\n"},
        // The 1023rd byte of a piece is a zero byte: the piece ends there and
        // the next one is kept whole.
        {"nul as a piece's last byte", x1022 + Bytes("\0", 1) + "yz\n", x1022 + "yz\n"},
        // A zero byte as the first byte of the second piece of a long line.
        {"nul at a piece border", x1022 + "x" + Bytes("\0", 1) + "abc\nd\n", x1022 + "x" + "d\n"},
        // The border falls between the CR and the LF: the LF is a piece of
        // its own and is kept.
        {"piece border inside cr lf", x1022 + "x\r\n", x1022 + "x\n"},
        {"cut piece ends at its border before cr lf", Bytes("\0", 1) + x1022 + "\r\nz\n", "\nz\n"},
        {"cut piece's border counts no carriage return", Bytes("\0", 1) + std::string(1021, '\r') + x1022 + "kept\n",
         "kept\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ReferencePageText(c.body), c.expected) << c.name << ": the model itself";
        for (size_t chunk : {size_t(1), size_t(2), size_t(7), size_t(16), size_t(17), size_t(1023), size_t(65536)})
            EXPECT_EQ(Assemble(c.body, chunk), c.expected) << c.name << " chunk " << chunk;
    }
}

TEST(PageText, ChunkBordersAtEveryCharacter) {
    // Every place a chunk can end: after a CR whose LF comes in the next
    // chunk, just before or after a zero byte, on a piece border.
    struct Case {
        const char* name;
        std::string body;
    };
    const std::string x1022(1022, 'x');
    const Case cases[] = {
        {"cr at a chunk end, lf in the next", "first\r\nsecond\r\n\r\nthird"},
        {"zero bytes and cr lf", Bytes("ab\0c\r\nde\r\0\nf\0\0\r\n", 17)},
        {"piece border inside cr lf", x1022 + "y\r\nz\r\n"},
        {"nul at a piece border", x1022 + "y" + Bytes("\0", 1) + "gone\r\nkept\n"},
    };
    for (const Case& c : cases) {
        const std::string expected = ReferencePageText(c.body);
        for (size_t cut = 0; cut <= c.body.size(); ++cut)
            ASSERT_EQ(AssembleAt(c.body, {cut}), expected) << c.name << " cut at " << cut;
    }
}

TEST(PageText, NulOnlyCutsItsOwnPieceOfLongLine) {
    // Pieces of 1023 bytes: a zero byte at 1000 drops bytes 1000..1022; the
    // next piece starts at 1023 and is kept. Carriage returns do not count.
    std::string body(3000, 'x');
    body[1000] = '\0';
    for (int i = 1023; i < 3000; ++i) body[static_cast<size_t>(i)] = 'y';
    body.insert(500, "\r\r");
    body += "\n";
    const std::string expected = std::string(1000, 'x') + std::string(3000 - 1023, 'y') + "\n";
    for (size_t chunk : {size_t(3), size_t(1024), size_t(100000)}) EXPECT_EQ(Assemble(body, chunk), expected) << chunk;
}

TEST(PageText, TextTakenBetweenChunksStartsAfresh) {
    // The builder keeps a place in its text; once the text has been taken
    // that place is past the end and must not be read from.
    CPageTextBuilder builder;
    const std::string first = Bytes("ab\0cd\n", 6) + std::string(100, 'x');
    builder.Append(first.data(), first.size());
    const CString taken = std::move(builder.Text());
    EXPECT_EQ(taken.str(), "ab" + std::string(100, 'x'));
    builder.Text().Empty();
    const std::string second = Bytes("\0zz\nq", 5);
    builder.Append(second.data(), second.size());
    EXPECT_EQ(builder.Text().str(), "q");
}

TEST(PageText, RandomBodiesMatchTheByteModel) {
    // Bodies made of the bytes that matter (CR, LF, NUL) among text, with
    // lines around the piece length, cut into random chunks.
    std::mt19937 random(13);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\0'};
    for (int round = 0; round < 300; ++round) {
        std::string body;
        const size_t size = random() % 6000;
        // Sparse or dense special bytes, so that runs are long or short.
        const unsigned int density = 2 + random() % 400;
        while (body.size() < size) {
            const unsigned int roll = random() % density;
            body += roll < 5 ? alphabet[roll] : static_cast<char>('c' + roll % 20);
        }
        std::vector<size_t> cuts;
        for (size_t at = 0; at < body.size();) {
            at += 1 + random() % (round % 3 == 0 ? 40 : 3000);
            if (at < body.size()) cuts.push_back(at);
        }
        ASSERT_EQ(AssembleAt(body, cuts), ReferencePageText(body)) << "round " << round;
    }
}
