// The profile lives under HKCU\Software\<registry key>\<application name>.
#include <windows.h>

#include "base/Profile.h"
#include "base/ProfileStore.h"
#include "base/win32/RegistryKeys.h"
#include "base/win32/ScopedHandles.h"

namespace {

scoped::RegistryKey OpenSection(const CString& section, bool create) {
    const CString path = "Software\\" + profile::RegistryKey() + "\\" + profile::ApplicationName() + "\\" + section;
    return create ? registry::CreateKey(HKEY_CURRENT_USER, path.c_str(), KEY_READ | KEY_WRITE)
                  : registry::OpenKey(HKEY_CURRENT_USER, path.c_str(), KEY_READ);
}

}  // namespace

namespace profile {
namespace store {

bool Read(const CString& section, const CString& entry, ValueType* type, std::vector<unsigned char>* data) {
    const scoped::RegistryKey key = OpenSection(section, false);
    if (!key) return false;
    DWORD kind = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueExA(key.Get(), entry.c_str(), nullptr, &kind, nullptr, &size);
    if (rc == ERROR_SUCCESS) {
        data->assign(size, 0);
        rc = RegQueryValueExA(key.Get(), entry.c_str(), nullptr, &kind, size ? data->data() : nullptr, &size);
        data->resize(size);
    }
    if (rc != ERROR_SUCCESS) return false;
    *type = kind == REG_BINARY                             ? ValueType::Binary
            : (kind == REG_SZ || kind == REG_EXPAND_SZ) ? ValueType::String
                                                           : ValueType::Other;
    return true;
}

bool Write(const CString& section, const CString& entry, ValueType type, const std::vector<unsigned char>& data) {
    const scoped::RegistryKey key = OpenSection(section, true);
    if (!key) return false;
    std::vector<unsigned char> bytes = data;
    if (type == ValueType::String) bytes.push_back(0);
    const LONG rc = RegSetValueExA(key.Get(), entry.c_str(), 0, type == ValueType::String ? REG_SZ : REG_BINARY,
                                   bytes.data(), static_cast<DWORD>(bytes.size()));
    return rc == ERROR_SUCCESS;
}

}  // namespace store
}  // namespace profile
