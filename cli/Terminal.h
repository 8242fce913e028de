// Text between the terminal and the engine: natively the terminal speaks
// UTF-8 and the engine GBK; on Windows both use the ANSI code page.
#pragma once

#include "base/String.h"

CString FromTerminal(const char* text);
CString ToTerminal(const CString& text);

// Makes standard output carry bytes unchanged (no LF to CR LF on Windows).
void SetBinaryStdout();
