#include "cli/Terminal.h"

#include "base/CodePage.h"

#ifdef _WIN32
CString FromTerminal(const char* text) { return CString(text); }
CString ToTerminal(const CString& text) { return text; }
#else
CString FromTerminal(const char* text) { return codepage::Utf8ToAnsi(text); }
CString ToTerminal(const CString& text) { return codepage::AnsiToUtf8(text); }
#endif
