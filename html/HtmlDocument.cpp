#include "html/HtmlDocument.h"

#include <algorithm>
#include <cstring>

#include "base/DpiScale.h"
#include "html/HtmlText.h"

namespace html {

int FontPixelSize(int htmlSize, int dpi) {
    // The pixels at 96 DPI.
    static const int kPixels[7] = {10, 13, 16, 18, 24, 32, 48};
    return dpi::FromDesign(kPixels[std::max(1, std::min(7, htmlSize)) - 1], dpi::Sane(dpi));
}

size_t StyleTable::Hash::operator()(const TextStyle& s) const {
    const uint64_t flags = (s.bold ? 1u : 0u) | (s.italic ? 2u : 0u) | (s.underline ? 4u : 0u) | (s.nowrap ? 8u : 0u);
    const uint64_t key = (static_cast<uint64_t>(s.color) << 32) ^ (static_cast<uint64_t>(static_cast<uint32_t>(s.size)) << 4) ^ flags;
    return std::hash<uint64_t>()(key);
}

StyleTable::StyleTable() { Add(TextStyle()); }

int StyleTable::IndexOf(const TextStyle& style) const {
    const auto found = m_indices.find(style);
    return found == m_indices.end() ? -1 : found->second;
}

uint16_t StyleTable::Add(const TextStyle& style) {
    const int known = IndexOf(style);
    if (known >= 0) return static_cast<uint16_t>(known);
    if (m_styles.size() > UINT16_MAX) return 0;
    const uint16_t index = static_cast<uint16_t>(m_styles.size());
    m_styles.push_back(style);
    m_indices.emplace(style, index);
    return index;
}

bool StringList::push_back(std::string_view text) {
    if (text.size() >= UINT32_MAX - m_bytes.size()) return false;
    size_t shared = 0;
    if (m_ends.size() % kRestart != 0) {
        const size_t most = std::min<size_t>({text.size(), m_last.size(), 255});
        while (shared < most && text[shared] == m_last[shared]) ++shared;
    }
    m_bytes.push_back(static_cast<char>(shared));
    m_bytes.append(text.data() + shared, text.size() - shared);
    m_ends.push_back(static_cast<uint32_t>(m_bytes.size()));
    m_last.assign(text.data(), text.size());
    return true;
}

std::string StringList::operator[](size_t i) const {
    std::string text;
    for (size_t k = i - i % kRestart; k <= i; ++k) {
        const uint32_t start = k == 0 ? 0 : m_ends[k - 1];
        const size_t shared = static_cast<unsigned char>(m_bytes[start]);
        text.resize(std::min(shared, text.size()));
        text.append(m_bytes, start + 1, m_ends[k] - start - 1);
    }
    return text;
}

const char kCutNotice[] = "（页面过大，其余部分未显示）";

void AddCutNotice(Document* document) {
    document->truncated = true;
    Item gap;
    gap.kind = ItemKind::Break;
    gap.breakKind = BreakKind::Paragraph;
    document->items.push_back(gap);
    Item notice;
    notice.kind = ItemKind::Text;
    TextStyle grey;
    grey.color = 0x808080;
    notice.style = document->styles.Add(grey);
    notice.textStart = static_cast<uint32_t>(document->text.size());
    notice.textLength = static_cast<uint32_t>(sizeof kCutNotice - 1);
    document->text.append(kCutNotice, sizeof kCutNotice - 1);
    document->items.push_back(notice);
}

bool ParseColor(const std::string& value, uint32_t* color) {
    static const struct {
        const char* name;
        uint32_t rgb;
    } kNames[] = {
        {"black", 0x000000}, {"silver", 0xC0C0C0}, {"gray", 0x808080}, {"grey", 0x808080},
        {"white", 0xFFFFFF}, {"maroon", 0x800000}, {"red", 0xFF0000}, {"purple", 0x800080},
        {"fuchsia", 0xFF00FF}, {"magenta", 0xFF00FF}, {"green", 0x008000}, {"lime", 0x00FF00},
        {"olive", 0x808000}, {"yellow", 0xFFFF00}, {"navy", 0x000080}, {"blue", 0x0000FF},
        {"teal", 0x008080}, {"aqua", 0x00FFFF}, {"cyan", 0x00FFFF}, {"orange", 0xFFA500},
        {"brown", 0xA52A2A}, {"pink", 0xFFC0CB}, {"gold", 0xFFD700}, {"darkred", 0x8B0000},
        {"darkblue", 0x00008B}, {"darkgreen", 0x006400},
    };
    const std::string text = LowerAscii(TrimSpaces(value));
    for (const auto& entry : kNames) {
        if (text == entry.name) {
            *color = entry.rgb;
            return true;
        }
    }
    const bool hash = !text.empty() && text[0] == '#';
    const std::string digits = hash ? text.substr(1) : text;
    for (char c : digits)
        if (HexValue(static_cast<unsigned char>(c)) < 0) return false;
    if (digits.size() == 6) {
        *color = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
        return true;
    }
    if (digits.size() == 3 && hash) {
        uint32_t rgb = 0;
        for (char c : digits) rgb = (rgb << 8) | static_cast<uint32_t>(HexValue(static_cast<unsigned char>(c)) * 17);
        *color = rgb;
        return true;
    }
    return false;
}
std::string LinkTarget(const std::string& href) {
    const std::string trimmed = TrimSpaces(href);
    size_t end = 0;
    while (end < trimmed.size() && !IsSpace(static_cast<unsigned char>(trimmed[end]))) ++end;
    return trimmed.substr(0, end);
}

bool IsOpenableLink(const std::string& href) {
    const std::string target = LinkTarget(href);
    for (char c : target) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte == 0x7F) return false;
    }
    const std::string lower = LowerAscii(target);
    for (const char* scheme : {"http://", "https://", "ftp://"}) {
        const size_t length = std::strlen(scheme);
        if (lower.compare(0, length, scheme) == 0) return lower.size() > length && lower[length] != '/';
    }
    return lower.compare(0, 7, "mailto:") == 0 && lower.size() > 7;
}

}  // namespace html
