// Parse: the tokenizer's tokens turned into the model by a builder that
// keeps the style stack.
#include "html/HtmlDocument.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/ByteFind.h"
#include "base/LeadBytes.h"
#include "html/HtmlEntities.h"
#include "html/HtmlText.h"
#include "html/HtmlTokenizer.h"

namespace html {

namespace {

// ---------------------------------------------------------------- tags

enum Tag {
    kUnknown,
    kA, kFont, kB, kStrong, kI, kEm, kU, kIns, kNobr, kBig, kSmall,
    kH1, kH2, kH3, kH4, kH5, kH6,
    kP, kBr, kLi, kUl, kOl, kDir, kMenu,
    kDiv, kCenter, kTable, kTr, kTd, kTh, kDl, kDt, kDd, kForm, kPre, kBlockquote, kHr, kAddress,
    kMarquee, kScript, kStyle, kTitle,
    kTagCount
};

// A tag name of up to 8 bytes packed into one number, first byte lowest:
// every tag of a page is looked up, by comparing numbers.
constexpr uint64_t PackName(const char* name, size_t length) {
    uint64_t key = 0;
    for (size_t k = length; k-- > 0;) key = (key << 8) | static_cast<unsigned char>(name[k]);
    return key;
}

struct TagName {
    uint64_t key;
    size_t length;  // a NUL byte in a name packs like a shorter name
    Tag tag;
};

#define VANTREL_TAG(name, tag) {PackName(name, sizeof name - 1), sizeof name - 1, tag}
constexpr TagName kTagNames[] = {
    VANTREL_TAG("a", kA), VANTREL_TAG("font", kFont), VANTREL_TAG("b", kB), VANTREL_TAG("strong", kStrong),
    VANTREL_TAG("i", kI), VANTREL_TAG("em", kEm), VANTREL_TAG("u", kU), VANTREL_TAG("ins", kIns),
    VANTREL_TAG("nobr", kNobr), VANTREL_TAG("big", kBig), VANTREL_TAG("small", kSmall),
    VANTREL_TAG("h1", kH1), VANTREL_TAG("h2", kH2), VANTREL_TAG("h3", kH3), VANTREL_TAG("h4", kH4),
    VANTREL_TAG("h5", kH5), VANTREL_TAG("h6", kH6),
    VANTREL_TAG("p", kP), VANTREL_TAG("br", kBr), VANTREL_TAG("li", kLi), VANTREL_TAG("ul", kUl),
    VANTREL_TAG("ol", kOl), VANTREL_TAG("dir", kDir), VANTREL_TAG("menu", kMenu),
    VANTREL_TAG("div", kDiv), VANTREL_TAG("center", kCenter), VANTREL_TAG("table", kTable),
    VANTREL_TAG("tr", kTr), VANTREL_TAG("td", kTd), VANTREL_TAG("th", kTh),
    VANTREL_TAG("dl", kDl), VANTREL_TAG("dt", kDt), VANTREL_TAG("dd", kDd), VANTREL_TAG("form", kForm),
    VANTREL_TAG("pre", kPre),
    VANTREL_TAG("hr", kHr), VANTREL_TAG("address", kAddress),
    VANTREL_TAG("marquee", kMarquee), VANTREL_TAG("script", kScript), VANTREL_TAG("style", kStyle),
    VANTREL_TAG("title", kTitle),
};
#undef VANTREL_TAG

// The names by a hash of their key, so that most tags are found (or found
// unknown) in one probe instead of a scan of the names.
constexpr size_t kTagSlots = 128;  // a power of two, and most of it empty
static_assert(sizeof kTagNames / sizeof kTagNames[0] * 2 < kTagSlots, "probes must reach an empty slot soon");
constexpr size_t TagSlot(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 57); }

struct TagTable {
    TagName slots[kTagSlots];  // an empty slot has length 0
};

constexpr TagTable MakeTagTable() {
    TagTable table{};
    for (const TagName& name : kTagNames) {
        size_t slot = TagSlot(name.key);
        while (table.slots[slot].length != 0) slot = (slot + 1) % kTagSlots;
        table.slots[slot] = name;
    }
    return table;
}

constexpr TagTable kTagTable = MakeTagTable();

// The tag of a name as written; "blockquote", the one longer than 8 bytes,
// is compared on its own.
Tag LookUpTag(const char* name, size_t length) {
    if (length == 0) return kUnknown;
    if (length > 8) return NameIs(name, length, "blockquote", 10) ? kBlockquote : kUnknown;
    char lower[8];
    for (size_t k = 0; k < length; ++k) lower[k] = LowerByte(static_cast<unsigned char>(name[k]));
    const uint64_t key = PackName(lower, length);
    for (size_t slot = TagSlot(key);; slot = (slot + 1) % kTagSlots) {
        const TagName& entry = kTagTable.slots[slot];
        if (entry.length == 0) return kUnknown;
        if (entry.key == key && entry.length == length) return entry.tag;
    }
}

const int kMaxListIndent = 8;

struct OpenElement {
    Tag tag = kUnknown;
    // What the element changes, applied over its parent's style.
    int size = 0;          // absolute HTML size, 0: unchanged
    int sizeStep = 0;      // relative to the parent (big, small)
    bool hasColor = false;
    uint32_t color = 0;
    bool bold = false, italic = false, underline = false, nowrap = false, anchor = false;
    // Inside the element:
    TextStyle computed;
    uint16_t styleIndex = 0;  // of computed in the document's styles
    bool inAnchor = false;
};

// ---------------------------------------------------------------- attributes

// The attributes of one start tag, read from the page when asked for: the
// first 32 count, a value longer than 8 KB reads as empty.
class TagAttributes {
public:
    TagAttributes(const Token& tag, EntityText& entities) : m_tag(tag), m_entities(entities) {}

    // The value of the first attribute of that (lower-case) name.
    bool Find(const char* name, std::string* value) const {
        const size_t nameLength = std::strlen(name);
        AttributeReader reader(m_tag);
        RawAttribute attribute;
        for (int count = 0; count < 32 && reader.Next(&attribute); ++count) {
            if (!NameIs(attribute.name, attribute.nameLength, name, nameLength)) continue;
            value->clear();
            if (attribute.hasValue && attribute.valueLength <= 8192) {
                // Most values hold no reference and no NUL byte: they are
                // their own decoded text.
                const char* raw = attribute.value;
                const size_t length = attribute.valueLength;
                if (FindByte(raw, '&', length) || FindByte(raw, 0, length))
                    *value = m_entities.DecodeValue(raw, length);
                else
                    value->assign(raw, length);
            }
            return true;
        }
        return false;
    }

private:
    const Token& m_tag;
    EntityText& m_entities;
};

// ---------------------------------------------------------------- builder


// Turns tokens into the model: keeps the style stack, collapses blanks,
// numbers the links and writes items, within the limits.
class Builder {
public:
    // The items are reserved for the page's size at the density of the
    // headline page (a 189-byte link makes 3 items), the text and the links
    // for the most they can hold, which is never more than the page: nothing
    // is copied as they grow, and what a page leaves unused is never touched.
    Builder(size_t pageBytes, const Limits& limits) : m_limits(limits) {
        // Items and links address their text with 32-bit offsets.
        m_limits.maxItems = std::min<size_t>(m_limits.maxItems, UINT32_MAX);
        m_limits.maxTextBytes = std::min<size_t>(m_limits.maxTextBytes, UINT32_MAX - 64);  // room for the cut notice
        m_limits.maxStyles = std::min<size_t>(m_limits.maxStyles, UINT16_MAX - 1);         // and its style
        const size_t items = std::min(m_limits.maxItems, pageBytes / 48 + 16);
        m_document.items.reserve(items);
        m_document.text.reserve(std::min(m_limits.maxTextBytes, pageBytes));
        m_document.links.reserve(std::min<size_t>(pageBytes, UINT32_MAX), items);
    }

    void Text(const char* data, size_t length);
    void StartTag(Tag tag, const TagAttributes& attributes);
    void EndTag(Tag tag);
    bool Stopped() const { return m_stopped; }
    // The text and the attribute values share one cache of references.
    EntityText& Entities() { return m_entities; }
    Document Finish() {
        TrimTrailingSpace();
        return std::move(m_document);
    }

private:
    // Elements
    void BlockBreak(Tag tag);
    void Push(OpenElement element);
    bool Remove(Tag tag);
    void Recompute(size_t from);
    const OpenElement& Current() const { return m_open.empty() ? m_base : m_open.back(); }
    uint16_t StyleIndex(const TextStyle& style);

    // Output
    void RequestBreak(BreakKind kind);
    void ForcedBreak();
    void FlushPendingBreak();
    void TrimTrailingSpace();
    void EmitText(const char* bytes, size_t length, bool collapsibleSpace);
    void EmitRun(const char* bytes, size_t length);
    void EmitRunByWords(const char* bytes, size_t length);
    void AppendText(const char* bytes, size_t length, bool collapsibleSpace, bool wide = false);
    void EmitWide(const char* utf8, size_t length);
    void EmitSpace();
    bool PushItem(const Item& item);
    void Stop() { m_document.truncated = true; m_stopped = true; }

    Limits m_limits;
    bool m_stopped = false;
    EntityText m_entities;

    Document m_document;
    OpenElement m_base;           // what lies outside every element
    TextStyle m_lastStyle;        // the last style looked up, and its index
    uint16_t m_lastStyleIndex = 0;
    std::vector<OpenElement> m_open;
    size_t m_dropped[kTagCount] = {};  // opened beyond the depth limit, still unclosed

    std::string m_anchorHref;     // of the open anchor
    std::string m_run;            // a text run, blanks collapsed
    int m_anchorLink = -1;        // its index in the links once text has used it

    bool m_hasContent = false;    // some text or forced break was written
    bool m_atLineStart = true;    // collapsible blanks here are dropped
    bool m_lastCollapsible = false;  // the last byte written is a collapsed blank
    bool m_hasPending = false;
    BreakKind m_pending = BreakKind::Line;
    bool m_pendingBullet = false;
    int m_listDepth = 0;
    int m_openItems = 0;          // <li> not yet closed
    size_t m_textBytes = 0;
};

// A text token: blanks collapse, references decode, NUL bytes drop.
void Builder::Text(const char* data, size_t length) {
    size_t pos = 0;
    while (pos < length && !m_stopped) {
        if (data[pos] == '&') {
            uint32_t codePoint = 0;
            size_t at = pos;
            if (DecodeReference(data, length, &at, false, &codePoint)) {
                pos = at;
                bool space = false, wide = false;
                const std::string& text = m_entities.Of(codePoint, &space, &wide);
                if (space) EmitSpace();
                else if (wide) EmitWide(text.data(), text.size());
                else EmitText(text.data(), text.size(), false);
            } else {
                ++pos;
                EmitText("&", 1, false);
            }
            continue;
        }
        const char* amp = FindByte(data + pos, '&', length - pos);
        const size_t end = amp ? static_cast<size_t>(amp - data) : length;
        EmitRun(data + pos, end - pos);
        pos = end;
    }
}

// Text without references, written as one piece: blanks collapse as
// EmitSpace would collapse them, NUL bytes drop. Only a run that may
// reach the text limit goes word by word, so that the cut falls where it
// falls for words.
void Builder::EmitRun(const char* bytes, size_t length) {
    if (m_textBytes + length > m_limits.maxTextBytes) {
        EmitRunByWords(bytes, length);
        return;
    }
    m_run.clear();
    bool atLineStart = m_atLineStart;
    bool lastSpace = m_lastCollapsible;
    size_t pos = 0;
    while (pos < length) {
        size_t end = pos;
        while (end < length) {
            const unsigned char c = static_cast<unsigned char>(bytes[end]);
            if (c == 0 || IsSpace(c)) break;
            ++end;
        }
        if (end > pos) {
            m_run.append(bytes + pos, end - pos);
            atLineStart = false;
            lastSpace = false;
        }
        if (end < length) {
            if (bytes[end] != 0 && !atLineStart && !lastSpace) {
                m_run += ' ';
                lastSpace = true;
            }
            ++end;
        }
        pos = end;
    }
    if (!m_run.empty()) AppendText(m_run.data(), m_run.size(), lastSpace);
}

// The same run, a word or blank at a time.
void Builder::EmitRunByWords(const char* data, size_t length) {
    size_t pos = 0;
    while (pos < length && !m_stopped) {
        const unsigned char c = static_cast<unsigned char>(data[pos]);
        if (c == 0) {
            ++pos;
        } else if (IsSpace(c)) {
            ++pos;
            EmitSpace();
        } else {
            // A '<' here is one that starts no tag.
            size_t end = pos + 1;
            while (end < length) {
                const unsigned char d = static_cast<unsigned char>(data[end]);
                if (d == '<' || d == 0 || IsSpace(d)) break;
                ++end;
            }
            EmitText(data + pos, end - pos, false);
            pos = end;
        }
    }
}


// A whole number at the start of text (blanks skipped), or fallback.
int LeadingNumber(const std::string& text, int fallback, bool* relative = nullptr) {
    size_t i = 0;
    while (i < text.size() && IsSpace(static_cast<unsigned char>(text[i]))) ++i;
    int sign = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) sign = text[i++] == '-' ? -1 : 1;
    if (i >= text.size() || !IsDigit(static_cast<unsigned char>(text[i]))) return fallback;
    long value = 0;
    while (i < text.size() && IsDigit(static_cast<unsigned char>(text[i]))) {
        if (value < 100000) value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (relative) *relative = sign != 0;
    return static_cast<int>(sign < 0 ? -value : value);
}

int ClampSize(int size) { return std::max(1, std::min(7, size)); }

void Builder::StartTag(Tag tag, const TagAttributes& attributes) {
    OpenElement element;
    element.tag = tag;
    switch (tag) {
        case kA: {
            Remove(kA);  // anchors do not nest: a new one closes the open one
            const bool hasHref = attributes.Find("href", &m_anchorHref);
            if (!hasHref) m_anchorHref.clear();
            TrimSpacesInPlace(&m_anchorHref);
            m_anchorLink = -1;
            if (hasHref) {
                element.anchor = true;
                element.hasColor = true;
                element.color = kLinkColor;
                element.underline = true;
            }
            Push(element);
            return;
        }
        case kFont: {
            std::string value;
            if (attributes.Find("size", &value)) {
                bool relative = false;
                const int size = LeadingNumber(value, 0, &relative);
                if (relative) element.size = ClampSize(3 + size);
                else if (size != 0) element.size = ClampSize(size);
            }
            if (attributes.Find("color", &value)) element.hasColor = ParseColor(value, &element.color);
            Push(element);
            return;
        }
        case kB: case kStrong: element.bold = true; Push(element); return;
        case kI: case kEm: element.italic = true; Push(element); return;
        case kU: case kIns: element.underline = true; Push(element); return;
        case kNobr: element.nowrap = true; Push(element); return;
        case kBig: element.sizeStep = 1; Push(element); return;
        case kSmall: element.sizeStep = -1; Push(element); return;
        case kH1: case kH2: case kH3: case kH4: case kH5: case kH6:
            RequestBreak(BreakKind::Paragraph);
            element.bold = true;
            element.size = 6 - (tag - kH1);
            if (element.size < 1) element.size = 1;
            Push(element);
            return;
        case kHr:
            RequestBreak(BreakKind::Paragraph);
            return;
        case kLi:
            RequestBreak(BreakKind::Line);
            m_pendingBullet = true;
            ++m_openItems;
            return;
        case kUl: case kOl: case kDir: case kMenu:
            RequestBreak(m_listDepth == 0 ? BreakKind::Paragraph : BreakKind::Line);
            ++m_listDepth;
            return;
        case kTd: case kTh:
            EmitSpace();  // cells of a row stand side by side
            return;
        case kMarquee: {
            RequestBreak(BreakKind::Line);
            Marquee& marquee = m_document.marquee;
            if (marquee.present) return;
            marquee.present = true;
            std::string text;
            if (attributes.Find("scrollamount", &text)) {
                const int value = LeadingNumber(text, 6);
                marquee.scrollAmount = value > 0 ? std::min(value, 200) : 6;
            }
            if (attributes.Find("scrolldelay", &text)) {
                const int value = LeadingNumber(text, 85);
                marquee.scrollDelay = std::max(60, std::min(value, 10000));
            }
            // The page's own handlers are not run; the usual pair that stops
            // the marquee under the mouse is recognised instead.
            for (const char* name : {"onmouseover", "onmousemove"})
                if (attributes.Find(name, &text) && LowerAscii(text).find("stop()") != std::string::npos)
                    marquee.stopOnHover = true;
            if (attributes.Find("onmouseout", &text) && LowerAscii(text).find("start()") != std::string::npos)
                marquee.startOnLeave = true;
            return;
        }
        default:
            BlockBreak(tag);
            return;
    }
}

void Builder::EndTag(Tag tag) {
    switch (tag) {
        case kA:
            if (Remove(kA)) m_anchorLink = -1;
            return;
        case kFont: case kB: case kStrong: case kI: case kEm: case kU: case kIns: case kNobr: case kBig: case kSmall:
            Remove(tag);
            return;
        case kH1: case kH2: case kH3: case kH4: case kH5: case kH6:
            // Any open heading ends at any heading's end tag.
            for (Tag heading = kH1; heading <= kH6; heading = static_cast<Tag>(heading + 1))
                if (Remove(heading)) break;
            RequestBreak(BreakKind::Paragraph);
            return;
        case kLi:
            if (m_openItems > 0) {
                --m_openItems;
                RequestBreak(BreakKind::Line);
            }
            return;
        case kUl: case kOl: case kDir: case kMenu:
            if (m_listDepth > 0) --m_listDepth;
            m_openItems = 0;
            RequestBreak(m_listDepth == 0 ? BreakKind::Paragraph : BreakKind::Line);
            return;
        case kMarquee:
            RequestBreak(BreakKind::Line);
            return;
        default:
            BlockBreak(tag);
            return;
    }
}

// The break that the start and the end tag of a block element make alike
// (a stray </br> is a <br>, as browsers read it).
void Builder::BlockBreak(Tag tag) {
    switch (tag) {
        case kP: case kBlockquote:
            RequestBreak(BreakKind::Paragraph);
            return;
        case kBr:
            ForcedBreak();
            return;
        case kDiv: case kCenter: case kTable: case kTr: case kDl: case kDt: case kDd: case kForm: case kPre:
        case kAddress:
            RequestBreak(BreakKind::Line);
            return;
        default:
            return;
    }
}

// Beyond the depth limit an element is only counted, so that its end tag
// still finds something to close. An anchor is always kept: at most one is
// open, since each new one closes the last.
void Builder::Push(OpenElement element) {
    if (m_open.size() >= m_limits.maxOpenElements && element.tag != kA) {
        ++m_dropped[element.tag];
        return;
    }
    m_open.push_back(element);
    Recompute(m_open.size() - 1);
}

// Closes the innermost open element of the tag; elements opened inside it
// stay open (as formatting elements do in browsers). False when none is open.
bool Builder::Remove(Tag tag) {
    if (m_dropped[tag] > 0) {
        --m_dropped[tag];
        return true;
    }
    for (size_t i = m_open.size(); i-- > 0;) {
        if (m_open[i].tag != tag) continue;
        m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(i));
        Recompute(i);
        return true;
    }
    return false;
}

void Builder::Recompute(size_t from) {
    for (size_t i = from; i < m_open.size(); ++i) {
        OpenElement& element = m_open[i];
        const OpenElement& parent = i == 0 ? m_base : m_open[i - 1];
        TextStyle style = parent.computed;
        if (element.size) style.size = element.size;
        if (element.sizeStep) style.size = ClampSize(style.size + element.sizeStep);
        if (element.hasColor) style.color = element.color;
        if (element.bold) style.bold = true;
        if (element.italic) style.italic = true;
        if (element.underline) style.underline = true;
        if (element.nowrap) style.nowrap = true;
        element.inAnchor = element.anchor || parent.inAnchor;
        element.styleIndex = style == parent.computed ? parent.styleIndex : StyleIndex(style);
        element.computed = style;
    }
}

// Elements open and close by the hundred thousand on a large page, and
// mostly with one of a few styles: the last one is remembered.
uint16_t Builder::StyleIndex(const TextStyle& style) {
    if (style == m_lastStyle) return m_lastStyleIndex;
    int index = m_document.styles.IndexOf(style);
    if (index < 0) {
        if (m_document.styles.size() >= m_limits.maxStyles) {
            Stop();
            return 0;
        }
        index = m_document.styles.Add(style);
    }
    m_lastStyle = style;
    m_lastStyleIndex = static_cast<uint16_t>(index);
    return m_lastStyleIndex;
}

void Builder::RequestBreak(BreakKind kind) {
    TrimTrailingSpace();
    m_atLineStart = true;
    if (!m_hasPending || kind == BreakKind::Paragraph) m_pending = kind;
    m_hasPending = true;
}

void Builder::ForcedBreak() {
    TrimTrailingSpace();
    FlushPendingBreak();
    Item item;
    item.kind = ItemKind::Break;
    item.breakKind = BreakKind::Forced;
    item.style = Current().styleIndex;
    item.indent = static_cast<uint8_t>(std::min(m_listDepth, kMaxListIndent));
    if (PushItem(item)) m_hasContent = true;
    m_atLineStart = true;
}

// A block boundary becomes a break item only when text follows it; at the top
// of the page only an indent or a bullet is worth one.
void Builder::FlushPendingBreak() {
    if (!m_hasPending) return;
    const int indent = std::min(std::max(m_listDepth, m_pendingBullet ? 1 : 0), kMaxListIndent);
    if (m_hasContent || indent > 0 || m_pendingBullet) {
        Item item;
        item.kind = ItemKind::Break;
        item.breakKind = m_pending;
        item.style = Current().styleIndex;
        item.indent = static_cast<uint8_t>(indent);
        item.bullet = m_pendingBullet;
        PushItem(item);
    }
    m_hasPending = false;
    m_pendingBullet = false;
}

void Builder::TrimTrailingSpace() {
    if (!m_lastCollapsible) return;
    m_lastCollapsible = false;
    if (m_document.items.empty() || m_document.items.back().kind != ItemKind::Text) return;
    // The last item's text is the end of the document's text.
    Item& item = m_document.items.back();
    std::string& text = m_document.text;
    if (item.textLength == 0 || text.back() != ' ') return;
    text.pop_back();
    --item.textLength;
    --m_textBytes;
    if (item.textLength == 0) m_document.items.pop_back();
}

void Builder::EmitSpace() {
    if (m_atLineStart || m_lastCollapsible) return;
    EmitText(" ", 1, true);
}

void Builder::EmitText(const char* bytes, size_t length, bool collapsibleSpace) {
    if (length == 0 || m_stopped) return;
    bool full = false;
    if (m_textBytes + length > m_limits.maxTextBytes) {
        // What still fits is shown, cut at a character boundary.
        const size_t room = m_limits.maxTextBytes - m_textBytes;
        size_t fit = 0;
        while (fit < length) {
            const unsigned char c = static_cast<unsigned char>(bytes[fit]);
            const size_t step = AnsiLeadBytes()[c] && fit + 1 < length ? 2 : 1;
            if (fit + step > room) break;
            fit += step;
        }
        length = fit;
        full = true;
    }
    if (length > 0) AppendText(bytes, length, collapsibleSpace);
    if (full) Stop();
}

// One character GBK lacks, as UTF-8 in a wide item; a character is shown
// whole or not at all.
void Builder::EmitWide(const char* utf8, size_t length) {
    if (m_stopped) return;
    if (m_textBytes + length > m_limits.maxTextBytes) {
        Stop();
        return;
    }
    AppendText(utf8, length, false, true);
}

void Builder::AppendText(const char* bytes, size_t length, bool collapsibleSpace, bool wide) {
    FlushPendingBreak();
    if (m_stopped) return;
    const OpenElement& current = Current();
    const uint16_t style = current.styleIndex;
    const bool newLink = current.inAnchor && m_anchorLink < 0;
    const int link = !current.inAnchor ? -1 : newLink ? static_cast<int>(m_document.links.size()) : m_anchorLink;
    std::vector<Item>& items = m_document.items;
    const bool extend = !items.empty() && items.back().kind == ItemKind::Text && items.back().style == style &&
                        items.back().link == link && items.back().wide == wide;
    if (!extend) {
        if (items.size() >= m_limits.maxItems) {
            Stop();
            return;
        }
        Item item;
        item.kind = ItemKind::Text;
        item.style = style;
        item.link = link;
        item.wide = wide;
        item.textStart = static_cast<uint32_t>(m_document.text.size());
        items.push_back(item);
    }
    if (newLink) {
        // Numbered when its first text is written, so that every link listed
        // has text to click.
        if (!m_document.links.push_back(m_anchorHref)) {
            if (!extend) items.pop_back();
            Stop();
            return;
        }
        m_anchorLink = link;
    }
    // Within the text limit, which keeps 32-bit offsets valid.
    m_document.text.append(bytes, length);
    items.back().textLength += static_cast<uint32_t>(length);
    m_textBytes += length;
    m_hasContent = true;
    m_atLineStart = false;
    m_lastCollapsible = collapsibleSpace;
}

bool Builder::PushItem(const Item& item) {
    if (m_document.items.size() >= m_limits.maxItems) {
        Stop();
        return false;
    }
    m_document.items.push_back(item);
    return true;
}

// Gives the builder the tokens the tokenizer has, until they or the
// builder's room end.
void BuildFromTokens(Tokenizer& tokenizer, Builder& builder) {
    Token token;
    while (!builder.Stopped() && tokenizer.Next(&token)) {
        switch (token.kind) {
            case TokenKind::Text:
                builder.Text(token.data, token.length);
                break;
            case TokenKind::StartTag:
                builder.StartTag(LookUpTag(token.data, token.length), TagAttributes(token, builder.Entities()));
                break;
            case TokenKind::EndTag:
                builder.EndTag(LookUpTag(token.data, token.length));
                break;
        }
    }
}

}  // namespace

Document Parse(const char* data, size_t length, const Limits& limits) {
    Tokenizer tokenizer(data, length);
    Builder builder(data ? length : 0, limits);
    BuildFromTokens(tokenizer, builder);
    return builder.Finish();
}

struct PageParser::State {
    State(size_t pageBytes, const Limits& limits)
        : tokenizer(nullptr, 0),
          builder(pageBytes, limits),
          firstBuffer(std::max<size_t>(std::min(pageBytes, PageParser::kPieceBytes), 4096)) {}
    Tokenizer tokenizer;
    Builder builder;
    size_t firstBuffer;        // a small page is read in one piece
    std::vector<char> buffer;  // the bytes not read yet, then room for more
    size_t held = 0;
    bool ended = false;
};

PageParser::PageParser(size_t pageBytes, const Limits& limits) : m_state(new State(pageBytes, limits)) {}

PageParser::~PageParser() = default;

char* PageParser::Space(size_t* room) {
    std::vector<char>& buffer = m_state->buffer;
    // A token longer than the buffer (a long text, an unclosed comment)
    // makes it grow; it never holds more than the page.
    if (m_state->held == buffer.size()) buffer.resize(std::max(m_state->firstBuffer, 2 * buffer.size()));
    *room = buffer.size() - m_state->held;
    return buffer.data() + m_state->held;
}

void PageParser::Take(size_t length, PageEnd end) {
    State& state = *m_state;
    if (state.ended) return;
    state.held += std::min(length, state.buffer.size() - state.held);
    if (end == PageEnd::Cut) {
        // Not inside a tag or a double-byte character: up to the last whole
        // tag of what is held, if it has one.
        for (size_t at = state.held; at > 0; --at) {
            if (state.buffer[at - 1] == '>') {
                state.held = at;
                break;
            }
        }
    }
    const bool last = end != PageEnd::More;
    state.tokenizer.Continue(state.buffer.data(), state.held, last);
    BuildFromTokens(state.tokenizer, state.builder);
    const size_t unread = state.tokenizer.Unread();
    // (An empty page has no buffer at all.)
    if (unread > 0) std::memmove(state.buffer.data(), state.buffer.data() + state.held - unread, unread);
    state.held = unread;
    state.ended = last || state.builder.Stopped();
}

bool PageParser::Ended() const { return m_state->ended; }

Document PageParser::Finish() {
    if (!m_state->ended) Take(0, PageEnd::Whole);
    return m_state->builder.Finish();
}

}  // namespace html
