// The profile lives under HKCU\Software\<registry key>\<application name>.
#include <windows.h>

#include <mutex>

#include "base/File.h"
#include "base/Profile.h"
#include "base/win32/RegistryKeys.h"
#include "base/win32/ScopedHandles.h"

namespace {

std::mutex& KeyMutex() {
    static std::mutex mutex;
    return mutex;
}

CString& KeyText() {
    static CString key;
    return key;
}

scoped::RegistryKey OpenSection(const CString& section, bool create) {
    const CString path = "Software\\" + profile::RegistryKey() + "\\" + profile::ApplicationName() + "\\" + section;
    return create ? registry::CreateKey(HKEY_CURRENT_USER, path.c_str(), KEY_READ | KEY_WRITE)
                  : registry::OpenKey(HKEY_CURRENT_USER, path.c_str(), KEY_READ);
}

bool QueryValue(const CString& section, const CString& entry, DWORD* type, std::vector<unsigned char>* data) {
    const scoped::RegistryKey key = OpenSection(section, false);
    if (!key) return false;
    DWORD size = 0;
    LONG rc = RegQueryValueExA(key.Get(), entry.c_str(), nullptr, type, nullptr, &size);
    if (rc == ERROR_SUCCESS) {
        data->assign(size, 0);
        rc = RegQueryValueExA(key.Get(), entry.c_str(), nullptr, type, size ? data->data() : nullptr, &size);
        data->resize(size);
    }
    return rc == ERROR_SUCCESS;
}

bool SetValue(const CString& section, const CString& entry, DWORD type, const void* data, DWORD size) {
    const scoped::RegistryKey key = OpenSection(section, true);
    if (!key) return false;
    const LONG rc = RegSetValueExA(key.Get(), entry.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    return rc == ERROR_SUCCESS;
}

}  // namespace

namespace profile {

void SetRegistryKey(const CString& key) {
    std::lock_guard<std::mutex> lock(KeyMutex());
    KeyText() = key;
}

CString RegistryKey() {
    std::lock_guard<std::mutex> lock(KeyMutex());
    return KeyText();
}

CString ApplicationName() { return ExecutableBaseName(); }

bool GetBinary(const CString& section, const CString& entry, std::vector<unsigned char>* data) {
    DWORD type = 0;
    return QueryValue(section, entry, &type, data) && type == REG_BINARY;
}

bool WriteBinary(const CString& section, const CString& entry, const std::vector<unsigned char>& data) {
    return SetValue(section, entry, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
}

CString GetString(const CString& section, const CString& entry, const CString& fallback) {
    DWORD type = 0;
    std::vector<unsigned char> data;
    if (!QueryValue(section, entry, &type, &data) || (type != REG_SZ && type != REG_EXPAND_SZ)) return fallback;
    size_t length = 0;
    while (length < data.size() && data[length]) ++length;
    return CString(reinterpret_cast<const char*>(data.data()), static_cast<int>(length));
}

}  // namespace profile
