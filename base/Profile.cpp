#include "base/Profile.h"

#include <algorithm>
#include <mutex>

#include "base/File.h"
#include "base/ProfileStore.h"

namespace {

std::mutex& KeyMutex() {
    static std::mutex mutex;
    return mutex;
}

CString& KeyText() {
    static CString key;
    return key;
}

}  // namespace

namespace profile {

const char kProgramKey[] = "应用程序向导生成的本地应用程序";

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
    store::ValueType type = store::ValueType::Other;
    std::vector<unsigned char> stored;
    if (!store::Read(section, entry, &type, &stored) || type != store::ValueType::Binary) return false;
    data->swap(stored);
    return true;
}

bool WriteBinary(const CString& section, const CString& entry, const std::vector<unsigned char>& data) {
    return store::Write(section, entry, store::ValueType::Binary, data);
}

CString GetString(const CString& section, const CString& entry, const CString& fallback) {
    store::ValueType type = store::ValueType::Other;
    std::vector<unsigned char> data;
    if (!store::Read(section, entry, &type, &data) || type != store::ValueType::String) return fallback;
    // A stored string ends at its first zero byte.
    const auto end = std::find(data.begin(), data.end(), 0);
    return CString(reinterpret_cast<const char*>(data.data()), static_cast<int>(end - data.begin()));
}

}  // namespace profile
