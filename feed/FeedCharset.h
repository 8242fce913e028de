// A feed's bytes as UTF-8 for the XML parser.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace feed {

// The label that decides: the override, else the HTTP charset, else a
// byte order mark, else the XML declaration's encoding, else UTF-8; a
// label this platform does not know counts as none. A UTF-16 byte order
// mark wins over all but the override: no other label can read such bytes.
std::string ChooseCharset(const char* data, size_t size, const std::string& httpCharset,
                          const std::string& charsetOverride);

// A feed document as UTF-8, in a buffer of its own that the XML parser may
// write into: the document's own bytes when they were UTF-8 already.
class FeedUtf8 {
public:
    char* data() { return m_bytes->data() + m_start; }
    size_t size() const { return m_bytes->size() - m_start; }
    // Whether the bytes were UTF-8 already and checked as such, which makes
    // the text UTF-8 beyond doubt.
    bool checked() const { return m_checked; }
    // The buffer that data() lies in, for whoever keeps the parsed text.
    std::unique_ptr<std::string> Release() { return std::move(m_bytes); }

private:
    friend FeedUtf8 ToUtf8(std::string&&, const struct Utf8Plan&);
    std::unique_ptr<std::string> m_bytes = std::make_unique<std::string>();
    size_t m_start = 0;  // past a byte order mark
    bool m_checked = false;
};

// What is done with a feed's bytes, decided by reading them alone: they
// are decoded by the chosen label; when that is UTF-8 but was not the
// override and the bytes are not UTF-8, they are read as GBK, which is what
// such lying Chinese feeds hold. Invalid sequences become U+FFFD. UTF-8
// bytes stay where they are, checked and not copied.
struct Utf8Plan {
    std::string label;   // to decode by, when not asIs
    bool asIs = false;   // checked as UTF-8: the bytes are the text
    bool skipBom = false;
};
Utf8Plan PlanUtf8(const char* data, size_t size, const std::string& httpCharset, const std::string& charsetOverride);
// The bytes as the plan says, taken.
FeedUtf8 ToUtf8(std::string&& bytes, const Utf8Plan& plan);

}  // namespace feed
