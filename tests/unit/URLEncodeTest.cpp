#include <gtest/gtest.h>

#include <string>

#include "search/URLEncode.h"

TEST(URLEncode, Table) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09'()*-._", "AZaz09'()*-._"},
        {" ", "%20"},
        {"+%!~{}|", "%2B%25%21%7E%7B%7D%7C"},
        {"\"<>\\^[]`$,@:;/#?=&", "%22%3C%3E%5C%5E%5B%5D%60%24%2C%40%3A%3B%2F%23%3F%3D%26"},
        {"\t\x7F\xFF", "%09%7F%FF"},
        {std::string("\0", 1), "%00"},
        {"\xB1\xB1\xBE\xA9", "%B1%B1%BE%A9"},  // 北京
        {"\xC9\xCF\xBA\xA3", "%C9%CF%BA%A3"},  // 上海
        {"a b", "a%20b"},
    };
    CURLEncode encoder;
    for (const Case& c : cases) {
        EXPECT_EQ(encoder.Encode(CString(c.in.data(), static_cast<int>(c.in.size()))).str(), c.out) << c.in;
    }
}

TEST(URLEncode, ExactlySixtyNineBytesPass) {
    CURLEncode encoder;
    int passing = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char ch = static_cast<char>(byte);
        const std::string out = encoder.Encode(CString(&ch, 1)).str();
        if (out.size() == 1) {
            ++passing;
            EXPECT_EQ(out[0], ch);
        } else {
            char expected[4];
            std::snprintf(expected, sizeof expected, "%%%02X", byte);
            EXPECT_EQ(out, expected);
        }
    }
    EXPECT_EQ(passing, 69);
}
