#include "search/URLEncode.h"

#include <cstring>

const CString CURLEncode::s_strEscapeChars = "\"<>%\\^[]`+$,@:;/!#?=&";

CString CURLEncode::Encode(CString text) {
    CString result;
    result.Reserve(text.GetLength() * 3);
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const char byte = text[i];
        if (NeedsEscape(byte))
            result += PercentEscape(byte);
        else
            result += byte;
    }
    return result;
}

bool CURLEncode::NeedsEscape(char byte) {
    if (byte != '\0' && std::memchr(s_strEscapeChars.c_str(), byte, static_cast<size_t>(s_strEscapeChars.GetLength())))
        return true;
    const int value = static_cast<signed char>(byte);
    return static_cast<unsigned int>(value - 33) > 89u;
}

CString CURLEncode::PercentEscape(char byte) {
    CString digits = ToDigits(byte, 16);
    if (digits.GetLength() < 2) digits = "0" + digits;
    return "%" + digits;
}

CString CURLEncode::ToDigits(char value, int base) {
    static const char kDigits[] = "0123456789ABCDEF";
    unsigned int number = static_cast<unsigned char>(value);
    if (base < 2 || base > 16) base = 16;
    char buffer[9];
    int at = static_cast<int>(sizeof buffer);
    do {
        buffer[--at] = kDigits[number % static_cast<unsigned int>(base)];
        number /= static_cast<unsigned int>(base);
    } while (number != 0 && at > 0);
    return CString(buffer + at, static_cast<int>(sizeof buffer) - at);
}
