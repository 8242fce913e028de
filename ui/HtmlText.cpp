#include "ui/HtmlText.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// '<', '>', '&', ';' and white space are below 0x40, so they never occur as
// the trail byte of a GBK character: scanning bytes is safe.

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f'; }

std::string LowerName(const std::string& text, size_t from) {
    std::string name;
    while (from < text.size() && std::isalnum(static_cast<unsigned char>(text[from])))
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(text[from++])));
    return name;
}

bool EndsParagraph(const std::string& name) {
    static const char* const kBlocks[] = {"p", "br", "li", "div", "tr", "table", "ul", "ol",
                                          "h1", "h2", "h3", "h4", "h5", "h6", "hr"};
    for (const char* block : kBlocks)
        if (name == block) return true;
    return false;
}

bool HidesText(const std::string& name) { return name == "script" || name == "style" || name == "title"; }

// Decodes the entity at text[at] ('&'); sets *length to the bytes it spans.
// An unknown entity is kept as it stands.
std::string Entity(const std::string& text, size_t at, size_t* length) {
    static const struct {
        const char* name;
        const char* text;
    } kEntities[] = {{"&nbsp;", " "}, {"&amp;", "&"},  {"&lt;", "<"},
                     {"&gt;", ">"},   {"&quot;", "\""}, {"&#8226;", "·"}};
    for (const auto& entity : kEntities) {
        const size_t size = std::strlen(entity.name);
        if (text.compare(at, size, entity.name) == 0) {
            *length = size;
            return entity.text;
        }
    }
    *length = 1;
    return "&";
}

class ParagraphCollector {
public:
    void Text(const std::string& piece) {
        m_current += piece;
        m_pendingBlank = false;
    }
    void Blank() {
        if (!m_current.empty()) m_pendingBlank = true;
    }
    void Char(char ch) {
        if (m_pendingBlank) m_current += ' ';
        m_pendingBlank = false;
        m_current += ch;
    }
    void End() {
        while (!m_current.empty() && m_current.back() == ' ') m_current.pop_back();
        if (!m_current.empty()) m_paragraphs.push_back(CString(m_current));
        m_current.clear();
        m_pendingBlank = false;
    }
    std::vector<CString> Take() {
        End();
        return std::move(m_paragraphs);
    }

private:
    std::vector<CString> m_paragraphs;
    std::string m_current;
    bool m_pendingBlank = false;
};

}  // namespace

std::vector<CString> HtmlToParagraphs(const CString& html) {
    const std::string& text = html.str();
    ParagraphCollector out;
    size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '<') {
            const size_t close = text.find('>', i + 1);
            if (close == std::string::npos) {  // a lone '<' is text
                out.Char(ch);
                ++i;
                continue;
            }
            const bool closing = i + 1 < text.size() && text[i + 1] == '/';
            const std::string name = LowerName(text, i + (closing ? 2 : 1));
            i = close + 1;
            if (EndsParagraph(name)) out.End();
            if (!closing && HidesText(name)) {
                // Skip to the matching end tag, or to the end of the page.
                std::string lower(text.size() - i, '\0');
                for (size_t k = i; k < text.size(); ++k)
                    lower[k - i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
                const size_t end = lower.find("</" + name);
                if (end == std::string::npos) break;
                const size_t endClose = text.find('>', i + end);
                i = endClose == std::string::npos ? text.size() : endClose + 1;
            }
        } else if (ch == '&') {
            size_t length = 1;
            const std::string decoded = Entity(text, i, &length);
            if (length > 1 && decoded == " ")
                out.Text(" ");  // &nbsp; keeps its blank
            else
                for (char c : decoded) out.Char(c);
            i += length;
        } else if (IsBlank(ch)) {
            out.Blank();
            ++i;
        } else {
            out.Char(ch);
            ++i;
        }
    }
    return out.Take();
}
