// Natively the profile is a small text file: VANTREL_PROFILE names it, or
// ~/.config/vantrel/<application>.profile. Lines are "section\entry=value",
// binary values as "hex:0a000000", strings as "str:text".

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "base/File.h"
#include "base/ProfileStore.h"

namespace {

std::mutex& ProfileMutex() {
    static std::mutex mutex;
    return mutex;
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
namespace store {

bool Read(const CString& section, const CString& entry, ValueType* type, std::vector<unsigned char>* data) {
    std::lock_guard<std::mutex> lock(ProfileMutex());
    const Values values = Load();
    auto found = values.find(Key(section, entry));
    if (found == values.end()) return false;
    const std::string& value = found->second;
    data->clear();
    if (value.compare(0, 4, "str:") == 0) {
        *type = ValueType::String;
        data->assign(value.begin() + 4, value.end());
        return true;
    }
    if (value.compare(0, 4, "hex:") != 0) {
        *type = ValueType::Other;
        return true;
    }
    *type = ValueType::Binary;
    for (size_t i = 4; i + 1 < value.size(); i += 2) {
        const int high = HexDigit(value[i]);
        const int low = HexDigit(value[i + 1]);
        if (high < 0 || low < 0) return false;
        data->push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}

bool Write(const CString& section, const CString& entry, ValueType type, const std::vector<unsigned char>& data) {
    std::lock_guard<std::mutex> lock(ProfileMutex());
    Values values = Load();
    std::string text;
    if (type == ValueType::String) {
        text = "str:" + std::string(data.begin(), data.end());
    } else {
        static const char kDigits[] = "0123456789abcdef";
        text = "hex:";
        for (unsigned char byte : data) {
            text += kDigits[byte >> 4];
            text += kDigits[byte & 15];
        }
    }
    values[Key(section, entry)] = text;
    return Save(values);
}

}  // namespace store
}  // namespace profile
