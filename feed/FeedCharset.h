// A feed's bytes as UTF-8 for the XML parser.
#pragma once

#include <cstddef>
#include <string>

namespace feed {

// The label that decides: the override, else the HTTP charset, else a
// byte order mark, else the XML declaration's encoding, else UTF-8; a
// label this platform does not know counts as none. A UTF-16 byte order
// mark wins over all but the override: no other label can read such bytes.
std::string ChooseCharset(const char* data, size_t size, const std::string& httpCharset,
                          const std::string& charsetOverride);

// The bytes decoded by the chosen label; when that is UTF-8 but was not the
// override and the bytes are not UTF-8, they are read as GBK, which is what
// such lying Chinese feeds hold. Invalid sequences become U+FFFD.
// *checked, when given, tells whether the bytes were UTF-8 already and
// checked as such, which makes the result UTF-8 beyond doubt.
std::string FeedToUtf8(const char* data, size_t size, const std::string& httpCharset,
                       const std::string& charsetOverride, bool* checked = nullptr);

}  // namespace feed
