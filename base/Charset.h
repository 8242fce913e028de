// Text in a declared character set as UTF-8, and UTF-8 as the GBK text of a
// page file. Portable; the legacy code pages go through the platform
// (iconv natively, MultiByteToWideChar on Windows).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/String.h"

namespace charset {

// True when label (as in Content-Type or an XML declaration; case, blanks
// and quotes do not matter) names a character set this platform decodes.
bool IsKnownLabel(const std::string& label);
// True when label names UTF-8.
bool IsUtf8Label(const std::string& label);

// Decodes size bytes of data in the character set named by label into
// *utf8. Invalid or truncated sequences become U+FFFD; the rest of the text
// stays. A leading byte order mark of the set is dropped. False, with
// *utf8 untouched, for an unknown label. gb2312, gbk, cp936 and x-gbk are
// code page 936; gb18030 is GB18030 where the platform has it, else 936
// with each four-byte sequence one U+FFFD.
bool DecodeToUtf8(const std::string& label, const char* data, size_t size, std::string* utf8);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const char* data, size_t size);

// What stands for a byte in a page's text: the character reference of
// & < > " and ', nothing ("") for a zero byte, which ends a line for the
// page reader; null for any other byte, which stays as it is.
inline const char* HtmlReferenceOf(unsigned char byte) {
    static constexpr auto kReferences = [] {
        std::array<const char*, 256> reference{};
        reference['&'] = "&amp;";
        reference['<'] = "&lt;";
        reference['>'] = "&gt;";
        reference['"'] = "&quot;";
        reference['\''] = "&#39;";
        reference['\0'] = "";
        return reference;
    }();
    return kReferences[byte];
}

// Appends text with each byte HtmlReferenceOf names replaced.
void AppendHtmlEscaped(std::string_view utf8, std::string* out);

// UTF-8 text in code page 936, each character that 936 lacks written as a
// numeric character reference (&#12345;), never as '?'. Invalid UTF-8
// becomes U+FFFD's reference. Markup in the text passes unchanged.
CString Utf8ToGbkWithReferences(std::string_view utf8);
// The same, appended to out.
void AppendGbkWithReferences(std::string_view utf8, std::string* out);

// The same for text shown in a page: & < > " and ' escaped first.
CString Utf8ToGbkHtml(std::string_view utf8);
// The same, appended to out, for text known to be well-formed UTF-8 (a feed item's texts),
// which is not checked again.
void AppendWellFormedGbkHtml(std::string_view utf8, std::string* out);

}  // namespace charset
