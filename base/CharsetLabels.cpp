#include "base/CharsetLabels.h"

namespace charset {

namespace {

// Where labels name the same set, the wider set is used, as browsers do:
// gb2312 is read as GBK, latin1 and ascii as windows-1252.
constexpr CharsetEntry kCharsets[] = {
    {"utf-8", "UTF-8", 65001, Layout::Utf8},
    {"utf8", "UTF-8", 65001, Layout::Utf8},
    {"unicode-1-1-utf-8", "UTF-8", 65001, Layout::Utf8},
    {"utf-16", "UTF-16LE", 1200, Layout::Utf16Le},
    {"utf-16le", "UTF-16LE", 1200, Layout::Utf16Le},
    {"utf-16be", "UTF-16BE", 1201, Layout::Utf16Be},
    {"gbk", "GBK", 936, Layout::Gbk},
    {"gb2312", "GBK", 936, Layout::Gbk},
    {"cp936", "GBK", 936, Layout::Gbk},
    {"x-gbk", "GBK", 936, Layout::Gbk},
    {"windows-936", "GBK", 936, Layout::Gbk},
    {"ms936", "GBK", 936, Layout::Gbk},
    {"euc-cn", "GBK", 936, Layout::Gbk},
    {"csgb2312", "GBK", 936, Layout::Gbk},
    {"gb_2312-80", "GBK", 936, Layout::Gbk},
    {"chinese", "GBK", 936, Layout::Gbk},
    {"gb18030", "GB18030", 54936, Layout::Gb18030},
    {"big5", "BIG5", 950, Layout::DoubleByte},
    {"big5-hkscs", "BIG5-HKSCS", 950, Layout::DoubleByte},
    {"cn-big5", "BIG5", 950, Layout::DoubleByte},
    {"x-x-big5", "BIG5", 950, Layout::DoubleByte},
    {"csbig5", "BIG5", 950, Layout::DoubleByte},
    {"cp950", "BIG5", 950, Layout::DoubleByte},
    {"shift_jis", "CP932", 932, Layout::DoubleByte},
    {"sjis", "CP932", 932, Layout::DoubleByte},
    {"windows-31j", "CP932", 932, Layout::DoubleByte},
    {"euc-kr", "CP949", 949, Layout::DoubleByte},
    {"ks_c_5601-1987", "CP949", 949, Layout::DoubleByte},
    {"euc-jp", "EUC-JP", 20932, Layout::Other},
    {"us-ascii", "CP1252", 1252, Layout::Other},
    {"ascii", "CP1252", 1252, Layout::Other},
    {"iso-8859-1", "CP1252", 1252, Layout::Other},
    {"latin1", "CP1252", 1252, Layout::Other},
    {"windows-1252", "CP1252", 1252, Layout::Other},
    {"cp1252", "CP1252", 1252, Layout::Other},
    {"windows-1250", "CP1250", 1250, Layout::Other},
    {"windows-1251", "CP1251", 1251, Layout::Other},
    {"iso-8859-2", "ISO-8859-2", 28592, Layout::Other},
    {"iso-8859-5", "ISO-8859-5", 28595, Layout::Other},
    {"iso-8859-15", "ISO-8859-15", 28605, Layout::Other},
    {"koi8-r", "KOI8-R", 20866, Layout::Other},
};

}  // namespace

std::string NormalizeLabel(const std::string& label) {
    size_t begin = 0;
    size_t end = label.size();
    const auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\''; };
    while (begin < end && trimmed(label[begin])) ++begin;
    while (end > begin && trimmed(label[end - 1])) --end;
    std::string out = label.substr(begin, end - begin);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

const CharsetEntry* FindCharset(const std::string& label) {
    const std::string key = NormalizeLabel(label);
    for (const CharsetEntry& entry : kCharsets)
        if (key == entry.label) return &entry;
    return nullptr;
}

}  // namespace charset
