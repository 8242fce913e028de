// A pull tokenizer over page text: each call to Next gives the next text
// run, start tag or end tag as a token that points into the page; nothing
// is copied and a tag's attributes are read only when asked for.
//
// Read the way a browser reads broken markup: a '<' that starts no tag is
// text, comments, declarations and processing instructions are skipped
// (an unclosed comment runs to the end), a tag that never ends ends the
// page, and the content of <script>, <style> and <title> is skipped up to
// the element's end tag.
#pragma once

#include <cstddef>

namespace html {

enum class TokenKind { Text, StartTag, EndTag };

struct Token {
    TokenKind kind = TokenKind::Text;
    // Text: the bytes, entities and blanks as in the page (never empty).
    // Tags: the name as written (any case, any length).
    const char* data = nullptr;
    size_t length = 0;
    // Start tags: the bytes between the name and the closing '>' (which
    // follows them).
    const char* attributes = nullptr;
    size_t attributesLength = 0;
};

// One attribute of a tag, as written: the name, and the value without its
// quotes, entities not decoded.
struct RawAttribute {
    const char* name = nullptr;
    size_t nameLength = 0;
    const char* value = nullptr;
    size_t valueLength = 0;
    bool hasValue = false;
};

// Walks the attributes of a start tag, in the order they are written.
class AttributeReader {
public:
    // Reads through the tag's closing '>', as the scan that found the tag's
    // end did (a value that is cut by the '>' is an empty one).
    explicit AttributeReader(const Token& tag) : m_data(tag.attributes), m_length(tag.attributesLength + 1) {}
    bool Next(RawAttribute* attribute);

private:
    const char* m_data;
    size_t m_length;
    size_t m_at = 0;
};

// A page may also be read in pieces (a large file a megabyte at a time):
// the tokenizer is given the page's next bytes with Continue, and gives the
// same tokens as over the whole page.
class Tokenizer {
public:
    // All of a page.
    Tokenizer(const char* data, size_t length) : m_data(data), m_length(data ? length : 0) {}

    // The next token; false at the end of the page, or, when more of the
    // page follows, where a token may go on beyond the bytes given.
    bool Next(Token* token);

    // The bytes not read yet, from where Next stopped: the start of what
    // comes next, to be given again before the page's next bytes.
    size_t Unread() const { return m_length - m_pos; }
    // Reads data next: the unread bytes and what follows them, the end of
    // the page when last.
    void Continue(const char* data, size_t length, bool last) {
        m_data = data;
        m_length = data ? length : 0;
        m_pos = 0;
        m_last = last;
    }

private:
    bool Markup(Token* token, bool* waiting);
    bool SkipRawText();

    const char* m_data;
    size_t m_length;
    size_t m_pos = 0;
    bool m_last = true;                   // the bytes end the page
    const char* m_rawTextName = nullptr;  // set after <script>, <style>, <title>
};

}  // namespace html
