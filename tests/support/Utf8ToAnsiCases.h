// UTF-8 and the code page 936 bytes that Utf8ToAnsi makes of it, as the
// Windows build gives them (MultiByteToWideChar then WideCharToMultiByte):
// shared by the native test and the one run under Wine, so both builds are
// held to the same bytes.
#pragma once

struct Utf8ToAnsiCase {
    const char* name;
    const char* utf8;
    const char* ansi;
};

const Utf8ToAnsiCase kUtf8ToAnsiCases[] = {
    {"ascii", "Phoenix <a href=\"x\">", "Phoenix <a href=\"x\">"},
    {"empty", "", ""},
    {"han", "\xE5\x8C\x97\xE4\xBA\xAC", "\xB1\xB1\xBE\xA9"},
    // One '?' per character GBK lacks, not per byte.
    {"hangul between fullwidth brackets", "\xE9\xA6\x96\xE5\xB0\x94\xEF\xBC\x88\xEC\x84\x9C\xEC\x9A\xB8\xEF\xBC\x89",
     "\xCA\xD7\xB6\xFB\xA3\xA8??\xA3\xA9"},
    {"thai", "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2", "???"},
    {"rare han outside gbk", "a\xE9\xBF\x8D" "b", "a?b"},
    // A character beyond U+FFFF is two UTF-16 units: one '?' each.
    {"supplementary han", "a\xF0\xA0\x80\x80" "b", "a??b"},
    {"emoji", "\xF0\x9F\x98\x80", "??"},
    {"copyright sign has no form", "\xC2\xA9 2008", "? 2008"},
    {"euro sign", "\xE2\x82\xAC", "\x80"},
    {"best fit", "\xC3\xA2", "a"},
    {"user-defined area", "\xEE\x80\x80", "\xAA\xA1"},
    {"latin letter in gbk", "\xC3\xA9", "\xA8\xA6"},
    // Invalid UTF-8: each invalid sequence is one replacement character.
    {"lone continuation bytes", "a\x80\xBF" "b", "a??b"},
    {"lead bytes that never start a sequence", "\xC0\xC1\xF5\xFF", "????"},
    {"two-byte overlong", "\xC0\xAF", "??"},
    {"lead without continuation", "\xE4" "abc", "?abc"},
    {"three-byte sequence cut short", "\xE4\xBA" "x", "?x"},
    {"four-byte sequence cut short", "\xF0\x9F\x98" "x", "?x"},
    {"three-byte overlong keeps its first continuation", "\xE0\x80\x80", "??"},
    {"surrogate keeps its first continuation", "\xED\xA0\x80" "z", "??z"},
    {"four-byte overlong keeps its first continuation", "\xF0\x80\x80\x80", "???"},
    {"past U+10FFFF keeps its first continuation", "\xF4\x90\x80\x80", "???"},
    {"valid after invalid", "\xFF\xE5\x8C\x97", "?\xB1\xB1"},
    {"cut short at the end", "ab\xE5\x8C", "ab?"},
    {"four-byte lead at the end", "ab\xF0", "ab?"},
    // A sequence that would run past the terminating zero takes what is left
    // with it, even plain letters.
    {"sequence running past the end swallows the rest", "x\xF0" "a", "x?"},
    {"sequence ending at the terminating zero", "x\xE4" "a", "x?a"},
};
