#include "news/SourcesFile.h"

#include <cstring>

#include "base/CodePage.h"
#include "base/Utf8.h"

namespace {

// Every section a sources file may have, with the formats it takes; the
// first is its default.
struct SectionRule {
    const char* name;
    const char* formats[2];
};

constexpr SectionRule kSections[] = {
    {"headline", {"feed", nullptr}},
    {"category.civilnews", {"feed", nullptr}},
    {"category.internews", {"feed", nullptr}},
    {"category.mil", {"feed", nullptr}},
    {"category.finannews", {"feed", nullptr}},
    {"category.internet", {"feed", nullptr}},
    {"category.housenews", {"feed", nullptr}},
    {"category.autonews", {"feed", nullptr}},
    {"category.sportnews", {"feed", nullptr}},
    {"category.enternews", {"feed", nullptr}},
    {"category.gamenews", {"feed", nullptr}},
    {"category.edunews", {"feed", nullptr}},
    {"category.technnews", {"feed", nullptr}},
    {"category.socianews", {"feed", nullptr}},
    {"portal.sina", {"feed", nullptr}},
    {"portal.tencent", {"feed", nullptr}},
    {"portal.phoenix", {"feed", nullptr}},
    {"portal.netease", {"feed", nullptr}},
    {"search", {"feed", nullptr}},
    {"hotkey", {"feed", "board"}},
    {"weather", {"open-meteo", nullptr}},
    {"areacode", {"table", nullptr}},
};

// Longer than any sensible refresh; keeps the minutes far from overflow.
const int kMaxRefreshMinutes = 525600;

const SectionRule* FindRule(const std::string& name) {
    for (const SectionRule& rule : kSections)
        if (name == rule.name) return &rule;
    return nullptr;
}

bool FormatAllowed(const SectionRule& rule, const std::string& format) {
    for (const char* allowed : rule.formats)
        if (allowed && format == allowed) return true;
    return false;
}

std::string Lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\f\v");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\f\v") - first + 1);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    return Lower(text.substr(0, std::strlen(prefix))) == prefix;
}

// A positive number of minutes, digits only.
bool ParseMinutes(const std::string& text, int* minutes) {
    if (text.empty() || text.size() > 9) return false;
    long value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    // 0 asks every time: the copy then serves only when a download fails.
    if (value > kMaxRefreshMinutes) return false;
    *minutes = static_cast<int>(value);
    return true;
}

// A charset name as registries spell them: letters, digits and - _ . : ( ).
bool IsCharsetName(const std::string& text) {
    if (text.empty() || text.size() > 40) return false;
    for (char ch : text) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                        (ch != '\0' && std::strchr("-_.:()", ch));
        if (!ok) return false;
    }
    return true;
}

// The file's text as UTF-8: without its BOM, or read as GBK when it is
// not UTF-8 at all.
std::string DecodeFile(const std::string& bytes) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    if (utf8::IsValid(bytes.data(), bytes.size())) return bytes;
    return codepage::GbkToUtf8(bytes.data(), bytes.size());
}

class Reporter {
public:
    Reporter(const CString& name, std::vector<CString>* messages) : m_name(name), m_messages(messages) {}
    // text in code page 936; pieces from the file are UTF-8 and converted.
    void Line(int line, const CString& text) {
        if (m_messages) m_messages->push_back(m_name + " 第 " + CString(std::to_string(line)) + " 行：" + text);
    }
    static CString FromFile(const std::string& utf8Text) { return codepage::Utf8ToAnsi(utf8Text.c_str()); }

private:
    CString m_name;
    std::vector<CString>* m_messages;
};

}  // namespace

bool SourcesFile::IsKnownSection(const std::string& sectionName) { return FindRule(sectionName) != nullptr; }

std::vector<std::string> SourcesFile::SectionNames() {
    std::vector<std::string> names;
    for (const SectionRule& rule : kSections) names.push_back(rule.name);
    return names;
}

const SourceSection* SourcesFile::Find(const std::string& sectionName) const {
    const auto found = m_sections.find(sectionName);
    return found == m_sections.end() ? nullptr : &found->second;
}

SourcesFile SourcesFile::Parse(const std::string& bytes, const CString& displayName, std::vector<CString>* messages) {
    SourcesFile file;
    for (const SectionRule& rule : kSections) file.m_sections[rule.name].format = rule.formats[0];
    Reporter report(displayName, messages);
    const std::string text = DecodeFile(bytes);

    SourceSection* section = nullptr;
    const SectionRule* rule = nullptr;
    bool inUnknownSection = false;
    // Where each present section first began, for a section left without addresses.
    std::map<std::string, int> opened;
    int number = 0;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(text.substr(at, end - at));
        at = end + 1;
        ++number;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;

        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3) {
                report.Line(number, "无法识别的行：" + Reporter::FromFile(line));
                section = nullptr;
                inUnknownSection = true;
                continue;
            }
            const std::string name = Lower(Trim(line.substr(1, line.size() - 2)));
            rule = FindRule(name);
            if (!rule) {
                report.Line(number, "未知的节 [" + Reporter::FromFile(name) + "]");
                section = nullptr;
                inUnknownSection = true;
                continue;
            }
            section = &file.m_sections[name];
            section->present = true;
            opened.emplace(name, number);
            inUnknownSection = false;
            continue;
        }

        const size_t eq = line.find('=');
        const std::string key = eq == std::string::npos ? std::string() : Lower(Trim(line.substr(0, eq)));
        if (key.empty()) {
            report.Line(number, "无法识别的行：" + Reporter::FromFile(line));
            continue;
        }
        // The unknown section has had its message; its lines go with it.
        if (inUnknownSection) continue;
        if (!section) {
            report.Line(number, "键 " + Reporter::FromFile(key) + " 不在任何节内");
            continue;
        }
        const std::string value = Trim(line.substr(eq + 1));
        if (key == "url") {
            if (StartsWithNoCase(value, "http://") || StartsWithNoCase(value, "https://"))
                section->urls.push_back(value);
            else
                report.Line(number, "url 不是 http:// 或 https:// 地址：" + Reporter::FromFile(value));
        } else if (key == "format") {
            const std::string format = Lower(value);
            if (FormatAllowed(*rule, format))
                section->format = format;
            else
                report.Line(number, "[" + CString(rule->name) + "] 不能用格式 " + Reporter::FromFile(value));
        } else if (key == "refresh") {
            if (!ParseMinutes(value, &section->refreshMinutes))
                report.Line(number, "refresh 应为不小于 0 的整数（分钟）：" + Reporter::FromFile(value));
        } else if (key == "charset") {
            const std::string charset = Lower(value);
            if (IsCharsetName(charset))
                section->charset = charset;
            else
                report.Line(number, "charset 的值无效：" + Reporter::FromFile(value));
        } else {
            report.Line(number, "未知的键 " + Reporter::FromFile(key));
        }
    }
    // A news section without an address shows the page that says how to add
    // one, the search without one searches the cache and the area codes need
    // none; the weather and the ticker cannot do without.
    for (const auto& begun : opened)
        if ((begun.first == "weather" || begun.first == "hotkey") && file.m_sections[begun.first].urls.empty())
            report.Line(begun.second, "[" + CString(begun.first.c_str()) + "] 没有 url");
    return file;
}

std::string ExpandKeyword(const std::string& url, const std::string& keywordUtf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (char ch : keywordUtf8) {
        const unsigned char byte = static_cast<unsigned char>(ch);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            (ch != '\0' && std::strchr("-._~", ch))) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    std::string result;
    size_t at = 0;
    for (size_t found; (found = url.find("{kw}", at)) != std::string::npos; at = found + 4)
        result.append(url, at, found - at).append(encoded);
    return result.append(url, at, std::string::npos);
}
