// Escapes a byte string for a query string: the 69 bytes A-Z, a-z, 0-9 and
// ' ( ) * - . _ pass unchanged, every other byte becomes %XX in upper case.
// A GBK keyword reaches the service as its GBK bytes in percent form.
#pragma once

#include "base/String.h"

class CURLEncode {
public:
    virtual ~CURLEncode() = default;
    CString Encode(CString text);

private:
    static const CString s_strEscapeChars;

    bool NeedsEscape(char byte);
    CString PercentEscape(char byte);
    CString ToDigits(char value, int base);
};
