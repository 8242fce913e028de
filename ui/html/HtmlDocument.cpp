/*
 * Turns a page's bytes in the ANSI code page (GBK, as the comments here say) into a flat Document
 * for the built-in HTML view: styled text and break items, the list of link targets and the first
 * marquee's settings. The Parser makes one pass, with Run handing each position to ParseText or
 * ParseMarkup by whether the byte there is '<'. Start and end tags keep a stack of open formatting
 * elements whose computed style every text item takes, and they request breaks that become items
 * only when text follows. The Limits bound the open depth, the text bytes and the item count;
 * reaching either of the last two stops the scan and marks the document truncated.
 */
#include "ui/html/HtmlDocument.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "base/CodePage.h"

namespace html {

namespace {

// ---------------------------------------------------------------- bytes

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsAsciiAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Returns -1 for any byte that is not a hex digit; DecodeEntity and ParseColor use that as their
// stop or reject signal.
int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// Lowers only ASCII letters, so GBK bytes of 0x80 and above pass through unchanged.
char Lower(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }

std::string LowerAscii(const std::string& text) {
    std::string out(text);
    for (char& c : out) c = Lower(static_cast<unsigned char>(c));
    return out;
}

// An all-blank or empty text gives an empty string.
std::string TrimSpaces(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && IsSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// ---------------------------------------------------------------- tags

enum Tag {
    // Any tag missing from kTagNames, including a name ReadTag emptied for length, gets this
    // value; StartTag and EndTag then reach BlockBreak, which ignores it.
    kUnknown,
    kA, kFont, kB, kStrong, kI, kEm, kU, kIns, kNobr, kBig, kSmall,
    kH1, kH2, kH3, kH4, kH5, kH6,
    kP, kBr, kLi, kUl, kOl, kDir, kMenu,
    kDiv, kCenter, kTable, kTr, kTd, kTh, kDl, kDt, kDd, kForm, kPre, kBlockquote, kHr, kAddress,
    kMarquee, kScript, kStyle, kTitle,
    // Not a tag: the count that sizes m_dropped.
    kTagCount
};

struct TagName {
    const char* name;
    Tag tag;
};

// Searched linearly by LookUpTag; the names are distinct, so their order does not matter.
const TagName kTagNames[] = {
    {"a", kA}, {"font", kFont}, {"b", kB}, {"strong", kStrong}, {"i", kI}, {"em", kEm}, {"u", kU},
    {"ins", kIns}, {"nobr", kNobr}, {"big", kBig}, {"small", kSmall},
    {"h1", kH1}, {"h2", kH2}, {"h3", kH3}, {"h4", kH4}, {"h5", kH5}, {"h6", kH6},
    {"p", kP}, {"br", kBr}, {"li", kLi}, {"ul", kUl}, {"ol", kOl}, {"dir", kDir}, {"menu", kMenu},
    {"div", kDiv}, {"center", kCenter}, {"table", kTable}, {"tr", kTr}, {"td", kTd}, {"th", kTh},
    {"dl", kDl}, {"dt", kDt}, {"dd", kDd}, {"form", kForm}, {"pre", kPre}, {"blockquote", kBlockquote},
    {"hr", kHr}, {"address", kAddress},
    {"marquee", kMarquee}, {"script", kScript}, {"style", kStyle}, {"title", kTitle},
};

// The name must already be lower case, as ReadTag makes it.
Tag LookUpTag(const std::string& lowerName) {
    for (const TagName& entry : kTagNames)
        if (lowerName == entry.name) return entry.tag;
    return kUnknown;
}


// ---------------------------------------------------------------- entities

struct NamedEntity {
    const char* name;
    uint32_t codePoint;
    bool legacy;  // recognised in text without the closing semicolon
};

// The three space entities map to an ordinary blank, which CodePointText reports as collapsible,
// so they collapse like any space in the text.
const NamedEntity kEntities[] = {
    {"nbsp", 0xA0, true}, {"amp", '&', true}, {"lt", '<', true}, {"gt", '>', true},
    {"quot", '"', true}, {"copy", 0xA9, true}, {"reg", 0xAE, true}, {"apos", '\'', false},
    {"middot", 0xB7, false}, {"times", 0xD7, false}, {"divide", 0xF7, false}, {"deg", 0xB0, false},
    {"plusmn", 0xB1, false}, {"sect", 0xA7, false}, {"yen", 0xA5, false}, {"euro", 0x20AC, false},
    {"laquo", 0xAB, false}, {"raquo", 0xBB, false}, {"hellip", 0x2026, false}, {"mdash", 0x2014, false},
    {"ndash", 0x2013, false}, {"lsquo", 0x2018, false}, {"rsquo", 0x2019, false},
    {"ldquo", 0x201C, false}, {"rdquo", 0x201D, false}, {"bull", 0x2022, false},
    {"ensp", ' ', false}, {"emsp", ' ', false}, {"thinsp", ' ', false},
};

// What a numeric reference to 0x80..0x9F means: the windows-1252 character.
const uint16_t kWindows1252[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Encodes a code point as UTF-8 with no check for surrogates or range, which CodePointToGbk
// filters out first. For example 0x20AC gives E2 82 AC: 0xE0|2, 0x80|(0x82&0x3F), 0x80|0x2C.
std::string Utf8Of(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// ---------------------------------------------------------------- parser

const int kOpenAnchor = -2;  // TextStyle::link of text inside the open anchor, before it is numbered
// Caps the indent of break items however deeply lists nest.
const int kMaxListIndent = 8;

struct OpenElement {
    Tag tag = kUnknown;
    // What the element changes, applied over its parent's style.
    int size = 0;          // absolute HTML size, 0: unchanged
    int sizeStep = 0;      // relative to the parent (big, small)
    bool hasColor = false;
    uint32_t color = 0;
    bool bold = false, italic = false, underline = false, nowrap = false, anchor = false;
    // Kept current by Recompute whenever an element below it in the stack is added or removed.
    TextStyle computed;    // the style inside the element
};

struct Attribute {
    std::string name;   // lower case
    std::string value;  // entities decoded
};

// Used once per input: Run consumes the parser's document.
class Parser {
public:
    // A null data pointer is read as empty input, so Run returns an empty document.
    Parser(const char* data, size_t length, const Limits& limits)
        : m_data(reinterpret_cast<const unsigned char*>(data)), m_length(data ? length : 0), m_limits(limits) {}

    Document Run();

private:
    // Scanning
    void ParseMarkup();
    bool ReadTag(size_t* at, std::string* name, std::vector<Attribute>* attributes, bool keepAttributes);
    void SkipRawText(Tag tag);
    void ParseText();
    bool DecodeEntity(size_t* at, bool inAttribute, std::string* out, bool* isSpace);
    void CodePointText(uint32_t codePoint, std::string* out, bool* isSpace);

    // Elements
    void StartTag(Tag tag, const std::vector<Attribute>& attributes);
    void EndTag(Tag tag);
    void BlockBreak(Tag tag);
    void Push(OpenElement element);
    bool Remove(Tag tag);
    void Recompute(size_t from);
    const TextStyle& Current() const { return m_open.empty() ? m_base : m_open.back().computed; }

    // Output
    void RequestBreak(BreakKind kind);
    void ForcedBreak();
    void FlushPendingBreak();
    void TrimTrailingSpace();
    void EmitText(const char* bytes, size_t length, bool collapsibleSpace);
    void AppendText(const char* bytes, size_t length, bool collapsibleSpace);
    void EmitSpace();
    bool PushItem(Item item);
    // Both flags are set: the scanning loops check m_stopped, and the caller sees truncated.
    void Stop() { m_document.truncated = true; m_stopped = true; }

    const unsigned char* m_data;
    size_t m_length;
    Limits m_limits;
    size_t m_pos = 0;
    bool m_stopped = false;

    Document m_document;
    TextStyle m_base;
    std::vector<OpenElement> m_open;
    size_t m_dropped[kTagCount] = {};  // opened beyond the depth limit, still unclosed

    std::string m_anchorHref;     // of the open anchor
    int m_anchorLink = -1;        // its index in the links once text has used it

    bool m_hasContent = false;    // some text or forced break was written
    bool m_atLineStart = true;    // collapsible blanks here are dropped
    bool m_lastCollapsible = false;  // the last byte written is a collapsed blank
    // A break requested by a block boundary but not yet written; m_pending holds its kind, where
    // Paragraph overrides Line.
    bool m_hasPending = false;
    BreakKind m_pending = BreakKind::Line;
    // Set by <li>; the next FlushPendingBreak writes it on its break item and clears it.
    bool m_pendingBullet = false;
    int m_listDepth = 0;
    int m_openItems = 0;          // <li> not yet closed
    // Text bytes written so far, counted against maxTextBytes; TrimTrailingSpace takes back a
    // removed blank.
    size_t m_textBytes = 0;
    // Each referenced code point's conversion, kept so that repeated references skip the round
    // trip through the code page.
    std::unordered_map<uint32_t, std::string> m_gbkCache;
};

Document Parser::Run() {
    m_pos = 0;
    while (m_pos < m_length && !m_stopped) {
        const unsigned char c = m_data[m_pos];
        if (c == '<') ParseMarkup();
        else ParseText();
    }
    // A blank left at the very end of the page is dropped.
    TrimTrailingSpace();
    return std::move(m_document);
}

// Text up to the next '<': blanks collapse, entities decode, NUL bytes drop.
// GBK trail bytes are 0x40 and above, so '<', '&' and blanks are never the
// second byte of a character and a byte-wise scan is safe.
void Parser::ParseText() {
    while (m_pos < m_length && !m_stopped) {
        const unsigned char c = m_data[m_pos];
        if (c == '<') return;
        // NUL bytes are skipped without writing anything.
        if (c == 0) {
            ++m_pos;
        } else if (IsSpace(c)) {
            ++m_pos;
            EmitSpace();
        } else if (c == '&') {
            std::string decoded;
            bool space = false;
            size_t at = m_pos;
            // On success DecodeEntity has already moved at past the reference, so m_pos jumps
            // there.
            if (DecodeEntity(&at, false, &decoded, &space)) {
                m_pos = at;
                if (space) EmitSpace();
                else EmitText(decoded.data(), decoded.size(), false);
            } else {
                // An '&' that starts no known reference is written literally and scanning resumes
                // just after it, so "&foo" shows as text.
                ++m_pos;
                EmitText("&", 1, false);
            }
        } else {
            // Ordinary bytes up to the next special byte go out as one piece, so a run of text
            // costs one EmitText call.
            size_t end = m_pos;
            while (end < m_length) {
                const unsigned char d = m_data[end];
                if (d == '<' || d == '&' || d == 0 || IsSpace(d)) break;
                ++end;
            }
            EmitText(reinterpret_cast<const char*>(m_data + m_pos), end - m_pos, false);
            m_pos = end;
        }
    }
}

// The text of a referenced character: a no-break space is a blank that
// never collapses; isSpace is set for a collapsible blank.
void Parser::CodePointText(uint32_t codePoint, std::string* out, bool* isSpace) {
    *isSpace = codePoint < 0x80 && IsSpace(static_cast<unsigned char>(codePoint));
    // A no-break space becomes a plain ' ' with isSpace false, so it is written as text and never
    // collapses or gets trimmed.
    if (*isSpace || codePoint == 0xA0) {
        *out = " ";
        return;
    }
    auto cached = m_gbkCache.find(codePoint);
    if (cached == m_gbkCache.end()) cached = m_gbkCache.emplace(codePoint, CodePointToGbk(codePoint)).first;
    *out = cached->second;
}

// at points at '&'. On success at moves past the reference, out holds its
// text and isSpace says whether that is a collapsible blank.
bool Parser::DecodeEntity(size_t* at, bool inAttribute, std::string* out, bool* isSpace) {
    // i starts just past the '&'.
    size_t i = *at + 1;
    if (i < m_length && m_data[i] == '#') {
        ++i;
        const bool hex = i < m_length && (m_data[i] == 'x' || m_data[i] == 'X');
        if (hex) ++i;
        const size_t digitsStart = i;
        uint32_t value = 0;
        bool tooLarge = false;
        while (i < m_length) {
            const int digit = hex ? HexValue(m_data[i]) : (IsDigit(m_data[i]) ? m_data[i] - '0' : -1);
            if (digit < 0) break;
            // Once the value passes 0x10FFFF it stops growing, so it cannot overflow, but the
            // remaining digits are still consumed; "&#99999999;" therefore becomes 0xFFFD.
            if (!tooLarge) {
                value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
                if (value > 0x10FFFF) tooLarge = true;
            }
            ++i;
        }
        // "&#;" or "&#x" with no digits fails, and the caller writes the '&' as text.
        if (i == digitsStart) return false;
        // The semicolon is optional after a numeric reference.
        if (i < m_length && m_data[i] == ';') ++i;
        *at = i;
        if (tooLarge) value = 0xFFFD;
        // A zero in the table leaves the value as it is.
        if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80]) value = kWindows1252[value - 0x80];
        CodePointText(value, out, isSpace);
        return true;
    }
    // Scans at most 10 letters and digits as the candidate name.
    size_t end = i;
    while (end < m_length && end - i < 10 && (IsAsciiAlpha(m_data[end]) || IsDigit(m_data[end]))) ++end;
    if (end == i) return false;
    // The longest known name that the text begins with.
    for (size_t nameEnd = end; nameEnd > i; --nameEnd) {
        const std::string name(reinterpret_cast<const char*>(m_data + i), nameEnd - i);
        for (const NamedEntity& entity : kEntities) {
            if (name != entity.name) continue;
            // Example: "&ampx" in text scans "ampx", finds no entry, then matches "amp", a legacy
            // name, so '&' is produced and at stops before "x". In an attribute the same text
            // fails at once, leaving the '&' literal.
            const bool semicolon = nameEnd < m_length && m_data[nameEnd] == ';';
            if (!semicolon) {
                if (!entity.legacy || inAttribute) return false;
            }
            *at = nameEnd + (semicolon ? 1 : 0);
            CodePointText(entity.codePoint, out, isSpace);
            return true;
        }
    }
    // No prefix of the scanned name is a known entity.
    return false;
}

void Parser::ParseMarkup() {
    const size_t start = m_pos;  // at '<'
    const size_t next = start + 1;
    // A '<' as the last byte is written as text.
    if (next >= m_length) {
        m_pos = m_length;
        EmitText("<", 1, false);
        return;
    }
    const unsigned char c = m_data[next];
    if (c == '!' && next + 2 < m_length && m_data[next + 1] == '-' && m_data[next + 2] == '-') {
        // Comment: to "-->", or to the end when it is never closed.
        size_t i = next + 3;
        while (i + 2 < m_length && !(m_data[i] == '-' && m_data[i + 1] == '-' && m_data[i + 2] == '>')) ++i;
        // A comment that is never closed swallows the rest of the input.
        m_pos = i + 2 < m_length ? i + 3 : m_length;
        return;
    }
    if (c == '!' || c == '?' || (c == '/' && next + 1 < m_length && !IsAsciiAlpha(m_data[next + 1]))) {
        // Declarations, processing instructions and "</" without a name: to '>'.
        const void* gt = std::memchr(m_data + next, '>', m_length - next);
        m_pos = gt ? static_cast<size_t>(static_cast<const unsigned char*>(gt) - m_data) + 1 : m_length;
        return;
    }
    const bool end = c == '/';
    // A '<' followed by neither a letter nor '/' (as in "< b" or "<3") is text; only the '<' is
    // consumed here and the rest is read again as text.
    if (!end && !IsAsciiAlpha(c)) {
        m_pos = next;
        EmitText("<", 1, false);
        return;
    }
    size_t at = end ? next + 1 : next;
    std::string name;
    std::vector<Attribute> attributes;
    // End tags are read with keepAttributes false, so their attributes are parsed and discarded.
    if (!ReadTag(&at, &name, &attributes, !end)) {
        m_pos = m_length;  // a tag that never ends is dropped with the rest of the page
        return;
    }
    m_pos = at;
    const Tag tag = LookUpTag(name);
    if (end) {
        EndTag(tag);
    } else {
        StartTag(tag, attributes);
        // The raw text is skipped to its end tag, but m_pos is left at that '<', so the next
        // ParseMarkup reads the end tag and EndTag runs for it.
        if (tag == kScript || tag == kStyle || tag == kTitle) SkipRawText(tag);
    }
}

// Reads a tag's name and attributes from at (the first letter of the name)
// through its '>'. False when the input ends first.
bool Parser::ReadTag(size_t* at, std::string* name, std::vector<Attribute>* attributes, bool keepAttributes) {
    size_t i = *at;
    while (i < m_length && !IsSpace(m_data[i]) && m_data[i] != '/' && m_data[i] != '>') {
        // Only the first 16 bytes are collected; the rest of the name is still consumed.
        if (name->size() < 16) *name += Lower(m_data[i]);
        ++i;
    }
    if (name->size() >= 16) name->clear();  // too long for any tag the view knows
    for (;;) {
        while (i < m_length && (IsSpace(m_data[i]) || m_data[i] == '/')) ++i;
        // The input ended inside the tag.
        if (i >= m_length) return false;
        if (m_data[i] == '>') {
            *at = i + 1;
            return true;
        }
        // Attribute name: the first byte may be anything but a blank, '/'
        // or '>' (even '=' or a quote, as in a doubled quote after a value).
        const size_t nameStart = i;
        // The first byte is taken unconditionally, so a stray '=' or quote forms an attribute name
        // instead of stalling the loop.
        ++i;
        while (i < m_length && !IsSpace(m_data[i]) && m_data[i] != '/' && m_data[i] != '>' && m_data[i] != '=') ++i;
        const size_t nameEnd = i;
        size_t valueStart = 0, valueEnd = 0;
        bool hasValue = false;
        size_t j = i;
        while (j < m_length && IsSpace(m_data[j])) ++j;
        if (j < m_length && m_data[j] == '=') {
            ++j;
            while (j < m_length && IsSpace(m_data[j])) ++j;
            // An '=' with nothing after it to the end of the input means the tag never ends.
            if (j >= m_length) return false;
            hasValue = true;
            const unsigned char quote = m_data[j];
            if (quote == '"' || quote == '\'') {
                // A quoted value runs to the same quote and may hold '>' or blanks; with no
                // closing quote the tag is treated as never ending, and ParseMarkup drops the rest
                // of the page.
                const void* close = std::memchr(m_data + j + 1, quote, m_length - j - 1);
                if (!close) return false;
                valueStart = j + 1;
                valueEnd = static_cast<size_t>(static_cast<const unsigned char*>(close) - m_data);
                i = valueEnd + 1;
            } else {
                // An unquoted value runs to a blank or '>' and may contain '/' or quotes.
                valueStart = j;
                while (j < m_length && !IsSpace(m_data[j]) && m_data[j] != '>') ++j;
                valueEnd = j;
                i = j;
            }
        }
        // At most 32 attributes are kept, each name cut to 32 bytes; later ones are still parsed
        // so that the tag's end is found.
        if (keepAttributes && attributes->size() < 32) {
            Attribute attribute;
            for (size_t k = nameStart; k < nameEnd && k - nameStart < 32; ++k) attribute.name += Lower(m_data[k]);
            // A value over 8192 bytes is not decoded: the attribute is kept with an empty value.
            if (hasValue && valueEnd - valueStart <= 8192) {
                for (size_t k = valueStart; k < valueEnd;) {
                    if (m_data[k] == '&') {
                        std::string decoded;
                        bool space = false;
                        size_t at2 = k;
                        // Entities are decoded against the whole input but
                        // must end inside the value.
                        if (DecodeEntity(&at2, true, &decoded, &space) && at2 <= valueEnd) {
                            attribute.value += decoded;
                            k = at2;
                            continue;
                        }
                    }
                    // NUL bytes are dropped from values as from text.
                    if (m_data[k] != 0) attribute.value += static_cast<char>(m_data[k]);
                    ++k;
                }
            }
            attributes->push_back(std::move(attribute));
        }
    }
}

// Drops everything up to the element's end tag ("</script" and so on, any
// case), or to the end of the input.
void Parser::SkipRawText(Tag tag) {
    // Only the three tags that ParseMarkup passes here are expected.
    const char* name = tag == kScript ? "script" : tag == kStyle ? "style" : "title";
    const size_t nameLength = std::strlen(name);
    size_t i = m_pos;
    while (i < m_length) {
        const void* lt = std::memchr(m_data + i, '<', m_length - i);
        if (!lt) break;
        i = static_cast<size_t>(static_cast<const unsigned char*>(lt) - m_data);
        // The slice must hold "</" and the whole name before its bytes are compared.
        if (i + 2 + nameLength <= m_length && m_data[i + 1] == '/') {
            bool match = true;
            for (size_t k = 0; k < nameLength && match; ++k) match = Lower(m_data[i + 2 + k]) == name[k];
            const size_t after = i + 2 + nameLength;
            // The byte after the name must end it, so "</scripts" does not end a script, while an
            // end tag at the very end of input does.
            if (match && (after == m_length || IsSpace(m_data[after]) || m_data[after] == '>' || m_data[after] == '/')) {
                m_pos = i;
                return;
            }
        }
        ++i;
    }
    // With no end tag, the rest of the input is skipped.
    m_pos = m_length;
}

// With duplicate attributes the first one wins.
const std::string* FindAttribute(const std::vector<Attribute>& attributes, const char* name) {
    for (const Attribute& attribute : attributes)
        if (attribute.name == name) return &attribute.value;
    return nullptr;
}

// A whole number at the start of text (blanks skipped), or fallback.
int LeadingNumber(const std::string& text, int fallback, bool* relative = nullptr) {
    // Leading blanks are skipped; an optional sign follows.
    size_t i = 0;
    while (i < text.size() && IsSpace(static_cast<unsigned char>(text[i]))) ++i;
    int sign = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
    if (i >= text.size() || !IsDigit(static_cast<unsigned char>(text[i]))) return fallback;
    long value = 0;
    while (i < text.size() && IsDigit(static_cast<unsigned char>(text[i]))) {
        // Once the value reaches 100000 further digits are consumed but ignored, so the result
        // stays below 1000000 and fits an int.
        if (value < 100000) value = value * 10 + (text[i] - '0');
        ++i;
    }
    // relative is written only when a number was found; on fallback the caller's value stays.
    if (relative) *relative = sign != 0;
    return static_cast<int>(sign < 0 ? -value : value);
}

// HTML font sizes run from 1 to 7.
int ClampSize(int size) { return std::max(1, std::min(7, size)); }

void Parser::StartTag(Tag tag, const std::vector<Attribute>& attributes) {
    OpenElement element;
    element.tag = tag;
    switch (tag) {
        case kA: {
            // The open anchor's text ends its link before the new href is recorded.
            Remove(kA);  // anchors do not nest: a new one closes the open one
            const std::string* href = FindAttribute(attributes, "href");
            // Without href the anchor is still pushed, so its end tag closes it, but its text gets
            // no link colour or number.
            m_anchorHref = href ? TrimSpaces(*href) : std::string();
            m_anchorLink = -1;
            if (href) {
                element.anchor = true;
                element.hasColor = true;
                element.color = kLinkColor;
                element.underline = true;
            }
            Push(element);
            return;
        }
        case kFont: {
            // Examples: "+2" is relative, giving 3+2=5; "-1" gives 2; "4" gives 4; "0" or "abc"
            // leaves the size unchanged; "+0" gives 3.
            if (const std::string* size = FindAttribute(attributes, "size")) {
                bool relative = false;
                const int value = LeadingNumber(*size, 0, &relative);
                if (relative) element.size = ClampSize(3 + value);
                else if (value != 0) element.size = ClampSize(value);
            }
            if (const std::string* color = FindAttribute(attributes, "color"))
                element.hasColor = ParseColor(*color, &element.color);
            Push(element);
            return;
        }
        case kB: case kStrong: element.bold = true; Push(element); return;
        case kI: case kEm: element.italic = true; Push(element); return;
        case kU: case kIns: element.underline = true; Push(element); return;
        case kNobr: element.nowrap = true; Push(element); return;
        case kBig: element.sizeStep = 1; Push(element); return;
        case kSmall: element.sizeStep = -1; Push(element); return;
        case kH1: case kH2: case kH3: case kH4: case kH5: case kH6:
            RequestBreak(BreakKind::Paragraph);
            element.bold = true;
            // h1 gives size 6 and h6 size 1.
            element.size = 6 - (tag - kH1);
            if (element.size < 1) element.size = 1;
            Push(element);
            return;
        // A rule is drawn only as a paragraph break; no element is pushed.
        case kHr:
            RequestBreak(BreakKind::Paragraph);
            return;
        // List items are not pushed on the stack; the bullet waits for the next flushed break.
        case kLi:
            RequestBreak(BreakKind::Line);
            m_pendingBullet = true;
            ++m_openItems;
            return;
        case kUl: case kOl: case kDir: case kMenu:
            // The outermost list starts a paragraph, a nested one only a line.
            RequestBreak(m_listDepth == 0 ? BreakKind::Paragraph : BreakKind::Line);
            ++m_listDepth;
            return;
        case kTd: case kTh:
            // A cell adds a collapsible blank, so it adds nothing at a line start or after another
            // blank.
            EmitSpace();  // cells of a row stand side by side
            return;
        case kMarquee: {
            RequestBreak(BreakKind::Line);
            Marquee& marquee = m_document.marquee;
            // Only the first marquee on the page configures the document; later ones only break
            // the line.
            if (marquee.present) return;
            marquee.present = true;
            if (const std::string* amount = FindAttribute(attributes, "scrollamount")) {
                const int value = LeadingNumber(*amount, 6);
                // A value that is not positive or not a number gives 6; larger values are capped
                // at 200.
                marquee.scrollAmount = value > 0 ? std::min(value, 200) : 6;
            }
            if (const std::string* delay = FindAttribute(attributes, "scrolldelay")) {
                const int value = LeadingNumber(*delay, 85);
                // An unreadable delay gives 85; any delay is held between 60 and 10000.
                marquee.scrollDelay = std::max(60, std::min(value, 10000));
            }
            // The page's own handlers are not run; the usual pair that stops
            // the marquee under the mouse is recognised instead.
            for (const char* name : {"onmouseover", "onmousemove"})
                if (const std::string* handler = FindAttribute(attributes, name))
                    if (LowerAscii(*handler).find("stop()") != std::string::npos) marquee.stopOnHover = true;
            // Starting again on leave is recorded separately from stopping on hover, so a page may
            // ask for either one alone.
            if (const std::string* handler = FindAttribute(attributes, "onmouseout"))
                if (LowerAscii(*handler).find("start()") != std::string::npos) marquee.startOnLeave = true;
            return;
        }
        // Every other tag, unknown ones included, makes the same break as its end tag would.
        default:
            BlockBreak(tag);
            return;
    }
}

void Parser::EndTag(Tag tag) {
    switch (tag) {
        case kA:
            // Forgetting the link number makes the next anchor's text open a new link.
            if (Remove(kA)) m_anchorLink = -1;
            return;
        case kFont: case kB: case kStrong: case kI: case kEm: case kU: case kIns: case kNobr: case kBig: case kSmall:
            Remove(tag);
            return;
        case kH1: case kH2: case kH3: case kH4: case kH5: case kH6:
            // Any open heading ends at any heading's end tag.
            for (Tag heading = kH1; heading <= kH6; heading = static_cast<Tag>(heading + 1))
                if (Remove(heading)) break;
            RequestBreak(BreakKind::Paragraph);
            return;
        case kLi:
            // A stray </li> with no open item does nothing.
            if (m_openItems > 0) {
                --m_openItems;
                RequestBreak(BreakKind::Line);
            }
            return;
        case kUl: case kOl: case kDir: case kMenu:
            // Closing a list also forgets every item left open in it.
            if (m_listDepth > 0) --m_listDepth;
            m_openItems = 0;
            RequestBreak(m_listDepth == 0 ? BreakKind::Paragraph : BreakKind::Line);
            return;
        case kMarquee:
            RequestBreak(BreakKind::Line);
            return;
        default:
            BlockBreak(tag);
            return;
    }
}

// The break that the start and the end tag of a block element make alike
// (a stray </br> is a <br>, as browsers read it).
void Parser::BlockBreak(Tag tag) {
    // Tags not listed here make no break.
    switch (tag) {
        case kP: case kBlockquote:
            RequestBreak(BreakKind::Paragraph);
            return;
        case kBr:
            // Unlike the requested breaks, a <br> is written at once, even at the top of the page.
            ForcedBreak();
            return;
        case kDiv: case kCenter: case kTable: case kTr: case kDl: case kDt: case kDd: case kForm: case kPre:
        case kAddress:
            RequestBreak(BreakKind::Line);
            return;
        default:
            return;
    }
}

// Beyond the depth limit an element is only counted, so that its end tag
// still finds something to close. An anchor is always kept: at most one is
// open, since each new one closes the last.
void Parser::Push(OpenElement element) {
    // When the stack is full only the tag's count rises; Remove consumes that count first.
    if (m_open.size() >= m_limits.maxOpenElements && element.tag != kA) {
        ++m_dropped[element.tag];
        return;
    }
    m_open.push_back(element);
    // Only the new top needs its style computed.
    Recompute(m_open.size() - 1);
}

// Closes the innermost open element of the tag; elements opened inside it
// stay open (as formatting elements do in browsers). False when none is open.
bool Parser::Remove(Tag tag) {
    // A counted element beyond the limit is closed before the stack is searched.
    if (m_dropped[tag] > 0) {
        --m_dropped[tag];
        return true;
    }
    for (size_t i = m_open.size(); i-- > 0;) {
        if (m_open[i].tag != tag) continue;
        // The elements above it are recomputed from i, so they lose its style but stay open: in
        // <b><i>x</b>y, "y" is italic but not bold.
        m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(i));
        Recompute(i);
        return true;
    }
    return false;
}

// Each element's style is its parent's computed style, or the base, with its own changes on top;
// size is set before sizeStep, so <big> inside size 7 stays 7.
void Parser::Recompute(size_t from) {
    for (size_t i = from; i < m_open.size(); ++i) {
        OpenElement& element = m_open[i];
        TextStyle style = i == 0 ? m_base : m_open[i - 1].computed;
        if (element.size) style.size = element.size;
        if (element.sizeStep) style.size = ClampSize(style.size + element.sizeStep);
        if (element.hasColor) style.color = element.color;
        if (element.bold) style.bold = true;
        if (element.italic) style.italic = true;
        if (element.underline) style.underline = true;
        if (element.nowrap) style.nowrap = true;
        if (element.anchor) style.link = kOpenAnchor;
        element.computed = style;
    }
}

// The trailing blank before a boundary is removed and blanks right after it are dropped. When
// several breaks come before any text, Paragraph wins: "</p><div>" leaves one Paragraph break
// pending.
void Parser::RequestBreak(BreakKind kind) {
    TrimTrailingSpace();
    m_atLineStart = true;
    if (!m_hasPending || kind == BreakKind::Paragraph) m_pending = kind;
    m_hasPending = true;
}

// The pending break is written first so that the order stays as in the page; the break item never
// belongs to a link.
void Parser::ForcedBreak() {
    TrimTrailingSpace();
    FlushPendingBreak();
    Item item;
    item.kind = ItemKind::Break;
    item.breakKind = BreakKind::Forced;
    item.style = Current();
    item.style.link = -1;
    item.indent = std::min(m_listDepth, kMaxListIndent);
    // Content is counted only if the item fit under maxItems.
    if (PushItem(std::move(item))) m_hasContent = true;
    m_atLineStart = true;
}

// A block boundary becomes a break item only when text follows it; at the top
// of the page only an indent or a bullet is worth one.
void Parser::FlushPendingBreak() {
    if (!m_hasPending) return;
    // The list depth, at least 1 when a bullet is due, at most kMaxListIndent.
    const int indent = std::min(std::max(m_listDepth, m_pendingBullet ? 1 : 0), kMaxListIndent);
    if (m_hasContent || indent > 0 || m_pendingBullet) {
        Item item;
        item.kind = ItemKind::Break;
        item.breakKind = m_pending;
        item.style = Current();
        item.style.link = -1;
        item.indent = indent;
        item.bullet = m_pendingBullet;
        PushItem(std::move(item));
    }
    // The request is consumed even when no item was written for it.
    m_hasPending = false;
    m_pendingBullet = false;
}

void Parser::TrimTrailingSpace() {
    // Only a blank written by EmitSpace is removed; a no-break space written as text stays.
    if (!m_lastCollapsible) return;
    m_lastCollapsible = false;
    if (m_document.items.empty() || m_document.items.back().kind != ItemKind::Text) return;
    std::string& text = m_document.items.back().text;
    if (text.empty() || text.back() != ' ') return;
    text.pop_back();
    --m_textBytes;
    // An item left empty by the removal is dropped as a whole.
    if (text.empty()) m_document.items.pop_back();
}

void Parser::EmitSpace() {
    if (m_atLineStart || m_lastCollapsible) return;
    EmitText(" ", 1, true);
}

// Every piece of text passes here, where the maxTextBytes limit is applied.
void Parser::EmitText(const char* bytes, size_t length, bool collapsibleSpace) {
    if (length == 0 || m_stopped) return;
    bool full = false;
    if (m_textBytes + length > m_limits.maxTextBytes) {
        // What still fits is shown, cut at a character boundary.
        const size_t room = m_limits.maxTextBytes - m_textBytes;
        size_t fit = 0;
        while (fit < length) {
            const unsigned char c = static_cast<unsigned char>(bytes[fit]);
            // A GBK lead byte with a byte after it counts as a two-byte character. Example: room 3
            // and "a" followed by two such characters (5 bytes): fit goes 1, 3, then 5 exceeds 3,
            // so 3 bytes are written.
            const size_t step = c >= 0x81 && c <= 0xFE && fit + 1 < length ? 2 : 1;
            if (fit + step > room) break;
            fit += step;
        }
        length = fit;
        full = true;
    }
    if (length > 0) AppendText(bytes, length, collapsibleSpace);
    // The part that fit is written before the scan stops.
    if (full) Stop();
}

void Parser::AppendText(const char* bytes, size_t length, bool collapsibleSpace) {
    // The pending break is written before the text it precedes.
    FlushPendingBreak();
    // Writing the break may have hit maxItems and stopped the parser.
    if (m_stopped) return;
    TextStyle style = Current();
    const bool newLink = style.link == kOpenAnchor && m_anchorLink < 0;
    // The anchor's first text takes the next link index; later text in the same anchor reuses it.
    if (style.link == kOpenAnchor) style.link = newLink ? static_cast<int>(m_document.links.size()) : m_anchorLink;
    std::vector<Item>& items = m_document.items;
    // Text in the same style as the last text item extends it, so it costs no item.
    if (!items.empty() && items.back().kind == ItemKind::Text && items.back().style == style) {
        items.back().text.append(bytes, length);
    } else {
        Item item;
        item.kind = ItemKind::Text;
        item.style = style;
        item.text.assign(bytes, length);
        // When the item does not fit, the link is not listed and the bytes are not counted.
        if (!PushItem(std::move(item))) return;
    }
    if (newLink) {
        // Numbered when its first text is written, so that every link listed
        // has text to click.
        m_anchorLink = style.link;
        m_document.links.push_back(m_anchorHref);
    }
    m_textBytes += length;
    m_hasContent = true;
    m_atLineStart = false;
    m_lastCollapsible = collapsibleSpace;
}

bool Parser::PushItem(Item item) {
    if (m_document.items.size() >= m_limits.maxItems) {
        Stop();
        return false;
    }
    m_document.items.push_back(std::move(item));
    return true;
}

}  // namespace

// Any int clamps to one of the seven entries; size 3 gives 16 pixels.
int FontPixelSize(int htmlSize) {
    static const int kPixels[7] = {10, 13, 16, 18, 24, 32, 48};
    return kPixels[ClampSize(htmlSize) - 1];
}

Document Parse(const char* data, size_t length, const Limits& limits) {
    Parser parser(data, length, limits);
    return parser.Run();
}

const char kCutNotice[] = "（页面过大，其余部分未显示）";

// Appends a paragraph break and the grey notice directly, outside the parser's item limit, and
// marks the document truncated.
void AddCutNotice(Document* document) {
    document->truncated = true;
    Item gap;
    gap.kind = ItemKind::Break;
    gap.breakKind = BreakKind::Paragraph;
    document->items.push_back(gap);
    Item notice;
    notice.kind = ItemKind::Text;
    notice.style.color = 0x808080;
    notice.text = kCutNotice;
    document->items.push_back(std::move(notice));
}

bool ParseColor(const std::string& value, uint32_t* color) {
    static const struct {
        const char* name;
        uint32_t rgb;
    } kNames[] = {
        {"black", 0x000000}, {"silver", 0xC0C0C0}, {"gray", 0x808080}, {"grey", 0x808080},
        {"white", 0xFFFFFF}, {"maroon", 0x800000}, {"red", 0xFF0000}, {"purple", 0x800080},
        {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF}, {"green", 0x008000}, {"lime", 0x00FF00},
        {"olive", 0x808000}, {"yellow", 0xFFFF00}, {"navy", 0x000080}, {"blue", 0x0000FF},
        {"teal", 0x008080}, {"aqua", 0x00FFFF}, {"cyan", 0x00FFFF}, {"orange", 0xFFA500},
        {"brown", 0xA52A2A}, {"pink", 0xFFC0CB}, {"gold", 0xFFD700}, {"darkred", 0x8B0000},
        {"darkblue", 0x00008B}, {"darkgreen", 0x006400},
    };
    // Names match without regard to case or surrounding blanks.
    const std::string text = LowerAscii(TrimSpaces(value));
    for (const auto& entry : kNames) {
        if (text == entry.name) {
            *color = entry.rgb;
            return true;
        }
    }
    // Six hex digits are read with or without '#'; an empty text or a lone '#' matches no case and
    // fails.
    const bool hash = !text.empty() && text[0] == '#';
    const std::string digits = hash ? text.substr(1) : text;
    for (char c : digits)
        if (HexValue(static_cast<unsigned char>(c)) < 0) return false;
    if (digits.size() == 6) {
        *color = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
        return true;
    }
    // Three digits need the '#'; each is doubled by multiplying by 17: "#f80" gives 0xFF8800.
    if (digits.size() == 3 && hash) {
        uint32_t rgb = 0;
        for (char c : digits) rgb = (rgb << 8) | static_cast<uint32_t>(HexValue(static_cast<unsigned char>(c)) * 17);
        *color = rgb;
        return true;
    }
    return false;
}

std::string CodePointToGbk(uint32_t codePoint) {
    if (codePoint < 0x80) {
        // NUL, DEL and control characters other than blanks become "?".
        if (codePoint == 0 || (codePoint < 0x20 && !IsSpace(static_cast<unsigned char>(codePoint))) || codePoint == 0x7F)
            return "?";
        return std::string(1, static_cast<char>(codePoint));
    }
    // Values beyond Unicode and surrogate halves have no character to convert.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return "?";
    const std::string utf8 = Utf8Of(codePoint);
    const CString ansi = codepage::Utf8ToAnsi(utf8.c_str());
    // A character the code page lacks comes back as its default character
    // (or a look-alike on systems that map best-fit): only a conversion
    // that goes back to the same character counts.
    if (ansi.IsEmpty() || codepage::AnsiToUtf8(ansi).str() != utf8) return "?";
    return ansi.str();
}

std::string LinkTarget(const std::string& href) {
    const std::string trimmed = TrimSpaces(href);
    size_t end = 0;
    while (end < trimmed.size() && !IsSpace(static_cast<unsigned char>(trimmed[end]))) ++end;
    return trimmed.substr(0, end);
}

bool IsOpenableLink(const std::string& href) {
    const std::string target = LinkTarget(href);
    for (char c : target) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Any control byte or DEL in the target rejects it.
        if (byte < 0x21 || byte == 0x7F) return false;
    }
    const std::string lower = LowerAscii(target);
    for (const char* scheme : {"http://", "https://", "ftp://"}) {
        const size_t length = std::strlen(scheme);
        if (lower.compare(0, length, scheme) == 0) return lower.size() > length && lower[length] != '/';
    }
    // A mail link needs something after "mailto:".
    return lower.compare(0, 7, "mailto:") == 0 && lower.size() > 7;
}

}  // namespace html
