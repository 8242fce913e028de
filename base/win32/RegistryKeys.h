// Registry keys opened or made into scoped keys. A call that fails leaves an
// empty key: whatever it left in its out parameter is never closed.
// Header only; the caller links advapi32.
#pragma once

#include "base/win32/ScopedHandles.h"

namespace registry {

// The key a call put in its out parameter, taken once the call has
// returned rc.
inline scoped::RegistryKey Owned(LONG rc, HKEY key) {
    return rc == ERROR_SUCCESS ? scoped::RegistryKey(key) : scoped::RegistryKey();
}

// The existing key path under root with access; empty when it cannot be opened.
inline scoped::RegistryKey OpenKey(HKEY root, const char* path, REGSAM access) {
    HKEY key = nullptr;
    const LONG rc = ::RegOpenKeyExA(root, path, 0, access, &key);
    return Owned(rc, key);
}

inline scoped::RegistryKey OpenKey(HKEY root, const wchar_t* path, REGSAM access) {
    HKEY key = nullptr;
    const LONG rc = ::RegOpenKeyExW(root, path, 0, access, &key);
    return Owned(rc, key);
}

// The key path under root with access, made with its parents where missing;
// empty when it cannot be.
inline scoped::RegistryKey CreateKey(HKEY root, const char* path, REGSAM access) {
    HKEY key = nullptr;
    const LONG rc = ::RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    return Owned(rc, key);
}

inline scoped::RegistryKey CreateKey(HKEY root, const wchar_t* path, REGSAM access) {
    HKEY key = nullptr;
    const LONG rc = ::RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    return Owned(rc, key);
}

}  // namespace registry
