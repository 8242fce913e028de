// UTF-16 text and the code page 936 bytes that WideToAnsi makes of it, with
// whether every character had a form of its own: shared by the native test
// and the one run under Wine, so both builds are held to the same bytes.
#pragma once

#include <string>

struct WideToAnsiCase {
    const char* name;
    std::u16string wide;
    const char* ansi;
    bool exact;
};

const WideToAnsiCase kWideToAnsiCases[] = {
    {"ascii", u"Ab1 <x>", "Ab1 <x>", true},
    {"empty", u"", "", true},
    {"han", u"\u5317\u4EAC", "\xB1\xB1\xBE\xA9", true},
    {"ideographic space", u"\u3000", "\xA1\xA1", true},
    {"middle dot", u"\u00B7", "\xA1\xA4", true},
    {"em dash", u"\u2014", "\xA1\xAA", true},
    {"euro sign", u"\u20AC", "\x80", true},
    {"latin letter in gbk", u"\u00E9", "\xA8\xA6", true},
    {"user-defined area", u"\uE000", "\xAA\xA1", true},
    // Look-alikes are not the character's own form.
    {"one-byte look-alike", u"\u00E2", "?", false},
    {"two-byte look-alike", u"\u00A2", "?", false},
    {"copyright sign has no form", u"\u00A9 2008", "? 2008", false},
    {"hangul", u"\uC11C\uC6B8", "??", false},
    // One '?' per UTF-16 unit.
    {"supplementary character", u"a\U0001F600b", "a??b", false},
    {"lone surrogate", u"a" + std::u16string(1, static_cast<char16_t>(0xD800)) + u"b", "a?b", false},
    {"han with a character GBK lacks", u"\u4E2D\u00A9\u6587", "\xD6\xD0?\xCE\xC4", false},
};
