#include "html/HtmlTokenizer.h"

#include <algorithm>
#include <cstring>

#include "base/ByteFind.h"
#include "html/HtmlText.h"

namespace html {

namespace {

enum class Scan { Attribute, TagEnd, InputEnd };

// Reads one attribute of a tag from data[*at], or finds the tag's '>' (left
// at *at). The first byte of a name may be anything but a blank, '/' or '>'
// (even '=' or a quote, as in a doubled quote after a value); a quoted value
// runs to its closing quote whatever it holds.
Scan ScanAttribute(const char* data, size_t length, size_t* at, RawAttribute* attribute) {
    const auto byte = [data](size_t i) { return static_cast<unsigned char>(data[i]); };
    size_t i = *at;
    while (i < length && (IsSpace(byte(i)) || data[i] == '/')) ++i;
    if (i >= length) return Scan::InputEnd;
    if (data[i] == '>') {
        *at = i;
        return Scan::TagEnd;
    }
    const size_t nameStart = i++;
    while (i < length && !IsSpace(byte(i)) && data[i] != '/' && data[i] != '>' && data[i] != '=') ++i;
    *attribute = RawAttribute();
    attribute->name = data + nameStart;
    attribute->nameLength = i - nameStart;
    size_t j = i;
    while (j < length && IsSpace(byte(j))) ++j;
    if (j < length && data[j] == '=') {
        ++j;
        while (j < length && IsSpace(byte(j))) ++j;
        if (j >= length) return Scan::InputEnd;
        attribute->hasValue = true;
        const char quote = data[j];
        if (quote == '"' || quote == '\'') {
            const char* close = FindByte(data + j + 1, quote, length - j - 1);
            if (!close) return Scan::InputEnd;
            const size_t valueEnd = static_cast<size_t>(close - data);
            attribute->value = data + j + 1;
            attribute->valueLength = valueEnd - (j + 1);
            i = valueEnd + 1;
        } else {
            const size_t valueStart = j;
            while (j < length && !IsSpace(byte(j)) && data[j] != '>') ++j;
            attribute->value = data + valueStart;
            attribute->valueLength = j - valueStart;
            i = j;
        }
    }
    *at = i;
    return Scan::Attribute;
}

}  // namespace

bool AttributeReader::Next(RawAttribute* attribute) {
    return ScanAttribute(m_data, m_length, &m_at, attribute) == Scan::Attribute;
}

bool Tokenizer::Next(Token* token) {
    for (;;) {
        if (m_rawTextName && !SkipRawText()) return false;
        if (m_pos >= m_length) return false;
        if (m_data[m_pos] == '<') {
            bool waiting = false;
            if (Markup(token, &waiting)) return true;
            if (waiting) return false;
            continue;
        }
        const char* lt = FindByte(m_data + m_pos, '<', m_length - m_pos);
        if (!lt && !m_last) return false;  // the text may go on
        const size_t end = lt ? static_cast<size_t>(lt - m_data) : m_length;
        *token = Token();
        token->kind = TokenKind::Text;
        token->data = m_data + m_pos;
        token->length = end - m_pos;
        m_pos = end;
        return true;
    }
}

// At a '<': a tag, or markup skipped (false), or a '<' that is text. False
// with waiting set where what it is depends on bytes not given yet.
bool Tokenizer::Markup(Token* token, bool* waiting) {
    const auto byte = [this](size_t i) { return static_cast<unsigned char>(m_data[i]); };
    // Where the page goes on, markup that reaches the end of the bytes is
    // read again with more of them.
    const auto wait = [this, waiting]() {
        if (m_last) return false;
        *waiting = true;
        return true;
    };
    const size_t next = m_pos + 1;
    *token = Token();
    token->kind = TokenKind::Text;
    token->data = m_data + m_pos;
    token->length = 1;
    if (next >= m_length) {
        if (wait()) return false;
        m_pos = m_length;
        return true;
    }
    const char c = m_data[next];
    if (c == '!' && next + 2 >= m_length && wait()) return false;  // perhaps "<!--"
    if (c == '!' && next + 2 < m_length && m_data[next + 1] == '-' && m_data[next + 2] == '-') {
        // A comment: to "-->", or to the end when it is never closed.
        size_t i = next + 3;
        while (i + 2 < m_length && !(m_data[i] == '-' && m_data[i + 1] == '-' && m_data[i + 2] == '>')) ++i;
        if (i + 2 >= m_length && wait()) return false;
        m_pos = i + 2 < m_length ? i + 3 : m_length;
        return false;
    }
    if (c == '/' && next + 1 >= m_length && wait()) return false;  // "</" and a name or not
    if (c == '!' || c == '?' || (c == '/' && next + 1 < m_length && !IsAsciiAlpha(byte(next + 1)))) {
        // Declarations, processing instructions and "</" without a name: to '>'.
        const char* gt = FindByte(m_data + next, '>', m_length - next);
        if (!gt && wait()) return false;
        m_pos = gt ? static_cast<size_t>(gt - m_data) + 1 : m_length;
        return false;
    }
    const bool end = c == '/';
    if (!end && !IsAsciiAlpha(byte(next))) {
        m_pos = next;
        return true;
    }
    size_t at = end ? next + 1 : next;
    const size_t nameStart = at;
    while (at < m_length && !IsSpace(byte(at)) && m_data[at] != '/' && m_data[at] != '>') ++at;
    const size_t attributesStart = at;
    RawAttribute ignored;
    Scan scan;
    while ((scan = ScanAttribute(m_data, m_length, &at, &ignored)) == Scan::Attribute) {
    }
    if (scan == Scan::InputEnd) {
        if (wait()) return false;
        m_pos = m_length;  // a tag that never ends is dropped with the rest of the page
        return false;
    }
    token->kind = end ? TokenKind::EndTag : TokenKind::StartTag;
    token->data = m_data + nameStart;
    token->length = attributesStart - nameStart;
    if (!end) {
        token->attributes = m_data + attributesStart;
        token->attributesLength = at - attributesStart;
        if (token->length == 5 || token->length == 6)
            for (const char* raw : {"script", "style", "title"})
                if (NameIs(token->data, token->length, raw)) m_rawTextName = raw;
    }
    m_pos = at + 1;
    return true;
}

// Skips everything up to the raw text element's end tag ("</script" and so
// on, any case), or to the end of the input. False where the page goes on
// and the end tag is not in the bytes given: it is looked for again from
// the first place it may start, with more of them.
bool Tokenizer::SkipRawText() {
    const char* name = m_rawTextName;
    const size_t nameLength = std::strlen(name);
    // An end tag starting here or later is decided only by bytes beyond:
    // its name and the byte after it.
    const size_t undecided = m_last ? m_length : m_length > nameLength + 2 ? m_length - (nameLength + 2) : 0;
    size_t i = m_pos;
    while (i < undecided) {
        const char* lt = FindByte(m_data + i, '<', m_length - i);
        if (!lt) break;
        i = static_cast<size_t>(lt - m_data);
        if (i >= undecided) break;
        if (i + 2 + nameLength <= m_length && m_data[i + 1] == '/' && NameIs(m_data + i + 2, nameLength, name)) {
            const size_t after = i + 2 + nameLength;
            const unsigned char next = after < m_length ? static_cast<unsigned char>(m_data[after]) : 0;
            if (after == m_length || IsSpace(next) || next == '>' || next == '/') {
                m_pos = i;
                m_rawTextName = nullptr;
                return true;
            }
        }
        ++i;
    }
    if (!m_last) {
        m_pos = std::max(m_pos, undecided);
        return false;
    }
    m_rawTextName = nullptr;
    m_pos = m_length;
    return true;
}

}  // namespace html
