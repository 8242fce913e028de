#include <gtest/gtest.h>

#include <string>

#include "news/PageText.h"

namespace {

// Feeds body in chunks of the given size.
std::string Assemble(const std::string& body, size_t chunk) {
    CPageTextBuilder builder;
    for (size_t at = 0; at < body.size(); at += chunk) builder.Append(body.data() + at, std::min(chunk, body.size() - at));
    return builder.Text().str();
}

}  // namespace

TEST(PageText, LineAssembly) {
    const std::string longLine(3000, 'x');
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
        {"nul cuts its piece, line feed included", std::string("ab\0cd\nef\n", 9), "abef\n"},
        {"nul at start", std::string("\0xyz\n", 5), ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        for (size_t chunk : {size_t(1), size_t(7), size_t(1023), size_t(65536)})
            EXPECT_EQ(Assemble(c.body, chunk), c.expected) << c.name << " chunk " << chunk;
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
