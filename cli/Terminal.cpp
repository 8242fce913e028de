#include "cli/Terminal.h"

#include "base/CodePage.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>

void SetBinaryStdout() { _setmode(_fileno(stdout), _O_BINARY); }
CString FromTerminal(const char* text) { return CString(text); }
CString ToTerminal(const CString& text) { return text; }
#else
void SetBinaryStdout() {}
CString FromTerminal(const char* text) { return codepage::Utf8ToAnsi(text); }
CString ToTerminal(const CString& text) { return codepage::AnsiToUtf8(text); }
#endif
