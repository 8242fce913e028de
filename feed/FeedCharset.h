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
// write into.
class FeedUtf8 {
public:
    char* data() { return m_copied ? m_copied.get() : m_decoded.data(); }
    size_t size() const { return m_size; }
    // Whether the bytes were UTF-8 already and checked as such, which makes
    // the text UTF-8 beyond doubt.
    bool checked() const { return static_cast<bool>(m_copied); }

private:
    friend FeedUtf8 FeedToUtf8(const char*, size_t, const std::string&, const std::string&);
    // UTF-8 bytes are copied as they are, into memory not cleared first.
    std::unique_ptr<char[]> m_copied;
    std::string m_decoded;
    size_t m_size = 0;
};

// The bytes decoded by the chosen label; when that is UTF-8 but was not the
// override and the bytes are not UTF-8, they are read as GBK, which is what
// such lying Chinese feeds hold. Invalid sequences become U+FFFD.
FeedUtf8 FeedToUtf8(const char* data, size_t size, const std::string& httpCharset, const std::string& charsetOverride);

}  // namespace feed
