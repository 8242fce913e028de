// The application's profile: HKCU\Software\<registry key>\<application name>
// on Windows, a small file natively. Sections are subkeys, entries values.
#pragma once

#include <vector>

#include "base/String.h"

namespace profile {

// The registry key text of the program and its command-line tool, the one
// the application wizard gave it.
extern const char kProgramKey[];

// The registry key text and the application name (the executable's file
// name without extension). Set once at start-up, before any grabber exists.
void SetRegistryKey(const CString& key);
CString RegistryKey();
CString ApplicationName();

// False when the entry is missing or cannot be read.
bool GetBinary(const CString& section, const CString& entry, std::vector<unsigned char>* data);
bool WriteBinary(const CString& section, const CString& entry, const std::vector<unsigned char>& data);
// fallback when the entry is missing or is not a string.
CString GetString(const CString& section, const CString& entry, const CString& fallback);

}  // namespace profile
