// Natively the profile is a small text file: VANTREL_PROFILE names it, or
// ~/.config/vantrel/<application>.profile. Lines are "section\entry=value",
// binary values as "hex:0a000000", strings as "str:text".

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "base/File.h"
#include "base/Profile.h"

namespace {

std::mutex& ProfileMutex() {
    static std::mutex mutex;
    return mutex;
}

CString& KeyText() {
    static CString key;
    return key;
}

std::string ProfileDirectory() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.config/vantrel";
}

std::string ProfilePath() {
    if (const char* path = std::getenv("VANTREL_PROFILE")) return path;
    return ProfileDirectory() + "/" + ExecutableBaseName().str() + ".profile";
}

using Values = std::map<std::string, std::string>;

Values Load() {
    Values values;
    std::FILE* file = std::fopen(ProfilePath().c_str(), "rb");
    if (!file) return values;
    std::string line;
    int ch = 0;
    auto take = [&values](const std::string& text) {
        const size_t eq = text.find('=');
        if (eq != std::string::npos) values[text.substr(0, eq)] = text.substr(eq + 1);
    };
    while ((ch = std::fgetc(file)) != EOF) {
        if (ch == '\n') {
            take(line);
            line.clear();
        } else if (ch != '\r') {
            line += static_cast<char>(ch);
        }
    }
    take(line);
    std::fclose(file);
    return values;
}

bool Save(const Values& values) {
    std::string text;
    for (const auto& value : values) text += value.first + "=" + value.second + "\n";
    // The folders only where the profile is written: reading needs none.
    if (!std::getenv("VANTREL_PROFILE")) MakeDirectories(ProfileDirectory().c_str());
    CString error;
    return WriteWholeFile(ProfilePath().c_str(), CString(text), &error);
}

std::string Key(const CString& section, const CString& entry) { return section.str() + "\\" + entry.str(); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

namespace profile {

void SetRegistryKey(const CString& key) { KeyText() = key; }
CString RegistryKey() { return KeyText(); }
CString ApplicationName() { return ExecutableBaseName(); }

bool GetBinary(const CString& section, const CString& entry, std::vector<unsigned char>* data) {
    std::lock_guard<std::mutex> lock(ProfileMutex());
    const Values values = Load();
    auto found = values.find(Key(section, entry));
    if (found == values.end() || found->second.compare(0, 4, "hex:") != 0) return false;
    const std::string& hex = found->second;
    data->clear();
    for (size_t i = 4; i + 1 < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        data->push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}

bool WriteBinary(const CString& section, const CString& entry, const std::vector<unsigned char>& data) {
    std::lock_guard<std::mutex> lock(ProfileMutex());
    Values values = Load();
    static const char kDigits[] = "0123456789abcdef";
    std::string hex = "hex:";
    for (unsigned char byte : data) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    values[Key(section, entry)] = hex;
    return Save(values);
}

CString GetString(const CString& section, const CString& entry, const CString& fallback) {
    std::lock_guard<std::mutex> lock(ProfileMutex());
    const Values values = Load();
    auto found = values.find(Key(section, entry));
    if (found == values.end() || found->second.compare(0, 4, "str:") != 0) return fallback;
    return CString(found->second.substr(4));
}

}  // namespace profile
