#include "html/HtmlLayout.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "base/DpiScale.h"
#include "base/LeadBytes.h"
#include "html/HtmlText.h"

namespace html {

namespace {

bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Length of the character at text[i]: 2 for a double-byte character of the
// ANSI code page (GBK), whose lead bytes are leads.
inline size_t CharLength(const LeadByteTable& leads, std::string_view text, size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (leads[c] && i + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[i + 1]))) return 2;
    return 1;
}

// Punctuation that must not start a line, and punctuation that must not end
// one (the narrow literals are GBK in this build).
const char kNoBreakBeforeWide[] = "，。、；：？！）》」』】〕〉”’…—～·";
const char kNoBreakAfterWide[] = "（《「『【〔〈“‘";
const char kNoBreakBeforeNarrow[] = ",.;:?!)]}%";
const char kNoBreakAfterNarrow[] = "([{$";

bool InPairList(const char* list, const char* character) {
    for (const char* p = list; p[0] && p[1]; p += 2)
        if (p[0] == character[0] && p[1] == character[1]) return true;
    return false;
}

// Which lists hold a character of that first byte: most Chinese text has
// none, and its characters are not looked for in the lists at all.
const unsigned char kInBeforeList = 1, kInAfterList = 2;
const unsigned char* PairListLeads() {
    static const struct Leads {
        unsigned char bits[256] = {};
        Leads() {
            for (const char* p = kNoBreakBeforeWide; p[0] && p[1]; p += 2)
                bits[static_cast<unsigned char>(p[0])] |= kInBeforeList;
            for (const char* p = kNoBreakAfterWide; p[0] && p[1]; p += 2)
                bits[static_cast<unsigned char>(p[0])] |= kInAfterList;
        }
    } leads;
    return leads.bits;
}

// Whether the double-byte character may not start a line, or may not end
// one; leads is PairListLeads().
bool NoBreakBeforeWide(const unsigned char* leads, const char* character) {
    return (leads[static_cast<unsigned char>(character[0])] & kInBeforeList) && InPairList(kNoBreakBeforeWide, character);
}
bool NoBreakAfterWide(const unsigned char* leads, const char* character) {
    return (leads[static_cast<unsigned char>(character[0])] & kInAfterList) && InPairList(kNoBreakAfterWide, character);
}

enum class UnitKind : uint8_t { Space, Wide, WideRun, Word };

// An unbreakable piece of text: a blank, one double-byte character, or the
// part of a word that lies in one text item. Or a run of double-byte
// characters of one item that may break between any two of them (none is
// punctuation of the lists above): most of a Chinese page, which is placed
// whole where it fits instead of a character at a time.
struct Unit {
    uint32_t item = 0;
    uint32_t start = 0;
    uint32_t length = 0;
    int width = 0;
    UnitKind kind = UnitKind::Word;
    bool noBreakBefore = false;
    bool noBreakAfter = false;
    bool nowrap = false;
};

bool IsWide(UnitKind kind) { return kind == UnitKind::Wide || kind == UnitKind::WideRun; }

bool BreakBetween(const Unit& a, const Unit& b) {
    if (b.kind == UnitKind::Space) return false;  // blanks stay at the end of the line
    if (a.nowrap && b.nowrap) return false;
    if (a.kind == UnitKind::Space) return true;
    if (IsWide(a.kind) || IsWide(b.kind)) return !b.noBreakBefore && !a.noBreakAfter;
    return false;
}

// Units placed on a line, joined as they are placed into the runs that
// become its fragments: a run is text of one item, contiguous in it. The
// blanks at its end are counted, so that a line drops them when it ends.
struct PlacedRun {
    uint32_t item = 0;
    uint32_t start = 0;
    uint32_t length = 0;  // 0: the blank that stands for a break on a single line
    int x = 0;
    int width = 0;
    uint32_t trailingLength = 0;  // of the blanks at its end
    int trailingWidth = 0;
    bool blanksOnly = true;
};

class Layouter {
public:
    Layouter(const Document& document, TextMeasurer& measurer, const LayoutOptions& options)
        : m_document(document), m_measurer(measurer), m_options(options) {
        m_gap = options.paragraphGap >= 0 ? options.paragraphGap : FontPixelSize(3, options.dpi);
        m_y = options.margin;
        m_right = options.singleLine ? INT_MAX / 4 : std::max(options.width - options.margin, options.margin + 1);
        StartLine();
    }

    Layout Run();
    Layout Finish();

private:
    void AddUnits(size_t itemIndex);
    void AddWideUnits(size_t itemIndex);
    void Pack();
    void PlaceRunHead(Unit* run);
    void PlaceUnit(const Unit& unit);
    void SplitWord(const Unit& unit);
    void FinishLine(const TextStyle* emptyLineStyle);
    void StartLine();
    int Left() const;
    // Each font's metrics, asked for once: the sizes a page can have by
    // direct index, any other size (a hand-made document's) in a list.
    void MetricsOf(const TextStyle& style, int* ascent, int* descent) {
        if (style.size >= 1 && style.size <= 7) {
            const KnownMetrics& known = m_metricsBySize[style.size - 1][style.bold ? 1 : 0][style.italic ? 1 : 0];
            if (known.known) {
                *ascent = known.ascent;
                *descent = known.descent;
                return;
            }
        }
        MeasureMetrics(style, ascent, descent);
    }
    void MeasureMetrics(const TextStyle& style, int* ascent, int* descent);
    const TextStyle& StyleOfItem(uint32_t item) const { return m_document.StyleOf(m_document.items[item]); }
    // A width the measurer gives, never negative: x only grows along a line.
    int Measure(const TextStyle& style, const char* text, size_t length) {
        return std::max(0, m_measurer.Width(style, text, length));
    }
    int MeasureText(const Item& item, const TextStyle& style, const char* text, size_t length) {
        return item.wide ? std::max(0, m_measurer.Utf8Width(style, text, length)) : Measure(style, text, length);
    }
    // The length of the character at text[i] of item: GBK, or a character
    // of UTF-8 with those that join it.
    size_t CharLengthOf(const Item& item, std::string_view text, size_t i) const {
        return item.wide ? Utf8ClusterLength(text.data(), text.size(), i) : CharLength(m_leads, text, i);
    }

    const Document& m_document;
    TextMeasurer& m_measurer;
    LayoutOptions m_options;
    Layout m_layout;

    std::vector<Unit> m_units;     // inline content up to the next break
    std::vector<PlacedRun> m_line;  // the line being filled
    int m_x = 0;
    int m_y = 0;
    int m_right = 0;
    int m_gap = 0;
    int m_pendingGap = 0;
    int m_indent = 0;
    bool m_bullet = false;
    uint32_t m_bulletColor = kTextColor;

    const LeadByteTable& m_leads = AnsiLeadBytes();

    // The width of one double-byte character in the font of style, measured
    // once a font: a page of Chinese text is millions of characters of a few
    // thousand kinds.
    int WideWidth(const TextStyle& style, int* widths, const char* character);
    // The table of the font of style, or null for a size no page has.
    int* WideWidths(const TextStyle& style);
    static const size_t kWideCodes = 128 * 192;  // lead 0x80..0xFF, trail 0x40..0xFF
    std::vector<int> m_wideWidths[7][2][2][2];    // size, bold, italic, underline

    struct KnownMetrics {
        bool known = false;
        int ascent = 0, descent = 0;
    };
    KnownMetrics m_metricsBySize[7][2][2];
    struct CachedMetrics {
        int size;
        bool bold, italic;
        int ascent, descent;
    };
    std::vector<CachedMetrics> m_metrics;
};

int Layouter::Left() const {
    return m_options.margin + (m_options.singleLine ? 0 : m_indent * m_options.indentStep);
}

void Layouter::StartLine() {
    m_line.clear();
    m_x = Left();
}

void Layouter::MeasureMetrics(const TextStyle& style, int* ascent, int* descent) {
    if (style.size >= 1 && style.size <= 7) {
        KnownMetrics& known = m_metricsBySize[style.size - 1][style.bold ? 1 : 0][style.italic ? 1 : 0];
        m_measurer.Metrics(style, &known.ascent, &known.descent);
        known.ascent = std::max(0, known.ascent);
        known.descent = std::max(0, known.descent);
        known.known = true;
        *ascent = known.ascent;
        *descent = known.descent;
        return;
    }
    for (const CachedMetrics& cached : m_metrics) {
        if (cached.size == style.size && cached.bold == style.bold && cached.italic == style.italic) {
            *ascent = cached.ascent;
            *descent = cached.descent;
            return;
        }
    }
    m_measurer.Metrics(style, ascent, descent);
    *ascent = std::max(0, *ascent);
    *descent = std::max(0, *descent);
    m_metrics.push_back({style.size, style.bold, style.italic, *ascent, *descent});
}

Layout Layouter::Run() {
    const std::vector<Item>& items = m_document.items;
    // A large page's boxes are reserved for what it has at least (a
    // fragment a text item, a line a break), so that they are not copied
    // as they grow.
    size_t texts = 0;
    for (const Item& item : items)
        if (item.kind == ItemKind::Text) ++texts;
    m_layout.fragments.reserve(texts);
    m_layout.lines.reserve(items.size() - texts + 1);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.kind == ItemKind::Text) {
            AddUnits(i);
            continue;
        }
        if (m_options.singleLine) {
            // One line: a break only keeps the texts on either side apart.
            const bool afterSpace = !m_units.empty() && m_units.back().kind == UnitKind::Space;
            if (!m_units.empty() && !afterSpace) {
                Unit gap;
                gap.item = static_cast<uint32_t>(i);
                gap.kind = UnitKind::Space;
                gap.width = Measure(m_document.StyleOf(item), " ", 1);
                m_units.push_back(gap);
            }
            continue;
        }
        Pack();
        if (item.breakKind == BreakKind::Forced) {
            FinishLine(&m_document.StyleOf(item));
        } else {
            if (!m_line.empty()) FinishLine(nullptr);
            if (item.breakKind == BreakKind::Paragraph && !m_layout.lines.empty()) m_pendingGap = m_gap;
        }
        m_indent = item.indent;
        if (item.bullet) {
            m_bullet = true;
            m_bulletColor = m_document.StyleOf(item).color;
        }
        StartLine();
        if (m_y >= m_options.stopBelow) return Finish();
    }
    Pack();
    if (!m_line.empty()) FinishLine(nullptr);
    return Finish();
}

Layout Layouter::Finish() {
    m_layout.height = m_y + m_options.margin;
    return std::move(m_layout);
}

void Layouter::AddUnits(size_t itemIndex) {
    const Item& item = m_document.items[itemIndex];
    if (__builtin_expect(item.wide, 0)) {  // rare: characters GBK lacks
        AddWideUnits(itemIndex);
        return;
    }
    const std::string_view text = m_document.TextOf(item);
    const TextStyle& style = m_document.StyleOf(item);
    const unsigned char* leads = PairListLeads();
    int* const wideWidths = WideWidths(style);
    size_t i = 0;
    while (i < text.size()) {
        // Filled where it lies: a unit made on the stack and copied in
        // is read whole right after its fields were written one by one.
        Unit& unit = m_units.emplace_back();
        unit.item = static_cast<uint32_t>(itemIndex);
        unit.start = static_cast<uint32_t>(i);
        unit.nowrap = style.nowrap;
        const size_t length = CharLength(m_leads, text, i);
        if (text[i] == ' ') {
            unit.kind = UnitKind::Space;
            unit.length = 1;
            unit.width = Measure(style, text.data() + i, 1);
        } else if (length == 2) {
            unit.kind = UnitKind::Wide;
            unit.length = 2;
            unit.noBreakBefore = NoBreakBeforeWide(leads, text.data() + i);
            unit.noBreakAfter = NoBreakAfterWide(leads, text.data() + i);
            unit.width = WideWidth(style, wideWidths, text.data() + i);
            // The characters that follow join it into a run while none is
            // listed punctuation. A run must be free to break before it, so
            // it does not start after a character that keeps the next one.
            const bool freeBefore = m_units.size() < 2 || !m_units[m_units.size() - 2].noBreakAfter;
            if (!style.nowrap && !unit.noBreakBefore && !unit.noBreakAfter && freeBefore) {
                size_t end = i + 2;
                while (end < text.size() && CharLength(m_leads, text, end) == 2 &&
                       !NoBreakBeforeWide(leads, text.data() + end) && !NoBreakAfterWide(leads, text.data() + end)) {
                    unit.width += WideWidth(style, wideWidths, text.data() + end);
                    end += 2;
                }
                if (end > i + 2) {
                    unit.kind = UnitKind::WideRun;
                    unit.length = static_cast<uint32_t>(end - i);
                }
            }
        } else {
            unit.kind = UnitKind::Word;
            size_t end = i;
            while (end < text.size() && text[end] != ' ' && CharLength(m_leads, text, end) == 1) ++end;
            unit.length = static_cast<uint32_t>(end - i);
            unit.noBreakBefore = std::strchr(kNoBreakBeforeNarrow, text[i]) != nullptr;
            unit.noBreakAfter = std::strchr(kNoBreakAfterNarrow, text[end - 1]) != nullptr;
            unit.width = Measure(style, text.data() + i, unit.length);
        }
        i += unit.length;
    }
}

// The characters GBK lacks (UTF-8, no blanks): each ideograph, syllable,
// kana or emoji with what joins it is a unit of its own, like a Chinese
// character; letters of other scripts join into words.
void Layouter::AddWideUnits(size_t itemIndex) {
    const Item& item = m_document.items[itemIndex];
    const std::string_view text = m_document.TextOf(item);
    const TextStyle& style = m_document.StyleOf(item);
    size_t i = 0;
    while (i < text.size()) {
        Unit& unit = m_units.emplace_back();
        unit.item = static_cast<uint32_t>(itemIndex);
        unit.start = static_cast<uint32_t>(i);
        unit.nowrap = style.nowrap;
        size_t at = i;
        if (BreaksLikeIdeograph(NextCodePoint(text.data(), text.size(), &at))) {
            unit.kind = UnitKind::Wide;
            unit.length = static_cast<uint32_t>(Utf8ClusterLength(text.data(), text.size(), i));
        } else {
            unit.kind = UnitKind::Word;
            size_t end = i;
            while (end < text.size()) {
                at = end;
                if (end > i && BreaksLikeIdeograph(NextCodePoint(text.data(), text.size(), &at))) break;
                end += Utf8ClusterLength(text.data(), text.size(), end);
            }
            unit.length = static_cast<uint32_t>(end - i);
        }
        unit.width = MeasureText(item, style, text.data() + i, unit.length);
        i += unit.length;
    }
}

int* Layouter::WideWidths(const TextStyle& style) {
    if (style.size < 1 || style.size > 7) return nullptr;
    std::vector<int>& widths =
        m_wideWidths[style.size - 1][style.bold ? 1 : 0][style.italic ? 1 : 0][style.underline ? 1 : 0];
    if (widths.empty()) widths.assign(kWideCodes, INT_MIN);
    return widths.data();
}

int Layouter::WideWidth(const TextStyle& style, int* widths, const char* character) {
    const unsigned char lead = static_cast<unsigned char>(character[0]);
    const unsigned char trail = static_cast<unsigned char>(character[1]);
    if (!widths || lead < 0x80 || trail < 0x40) return Measure(style, character, 2);
    int& width = widths[(lead - 0x80u) * 192u + (trail - 0x40u)];
    if (width == INT_MIN) width = Measure(style, character, 2);
    return width;
}

// Fills lines with the collected units, one unbreakable segment at a time.
void Layouter::Pack() {
    const size_t count = m_units.size();
    size_t i = 0;
    while (i < count) {
        // A run is always a segment's start (see AddUnits): it leaves its
        // last character to start the segment.
        if (m_units[i].kind == UnitKind::WideRun) PlaceRunHead(&m_units[i]);
        size_t end = i + 1;
        while (end < count && !BreakBetween(m_units[end - 1], m_units[end])) ++end;
        size_t ink = end;
        while (ink > i && m_units[ink - 1].kind == UnitKind::Space) --ink;
        long inkWidth = 0;
        for (size_t k = i; k < ink; ++k) inkWidth += m_units[k].width;

        if (!m_line.empty() && m_x + inkWidth > m_right) {
            FinishLine(nullptr);
            StartLine();
        }
        if (m_line.empty() && m_x + inkWidth > m_right) {
            // Wider than a whole line: break inside the segment.
            for (size_t k = i; k < end; ++k) {
                const Unit& unit = m_units[k];
                if (unit.kind != UnitKind::Space && !m_line.empty() && m_x + unit.width > m_right) {
                    FinishLine(nullptr);
                    StartLine();
                }
                if (unit.kind == UnitKind::Word && m_x + unit.width > m_right) SplitWord(unit);
                else PlaceUnit(unit);
            }
        } else {
            for (size_t k = i; k < end; ++k) PlaceUnit(m_units[k]);
        }
        i = end;
    }
    m_units.clear();
}

// Places a run's characters but its last, as one at a time would: whole
// when they fit on the line, else a character at a time, each where it
// fits. The run is left as its last character.
void Layouter::PlaceRunHead(Unit* run) {
    const Item& item = m_document.items[run->item];
    const TextStyle& style = m_document.StyleOf(item);
    const char* const text = m_document.TextOf(item).data();
    int* const wideWidths = WideWidths(style);
    const uint32_t last = run->start + run->length - 2;
    const int lastWidth = WideWidth(style, wideWidths, text + last);
    Unit head = *run;
    head.kind = UnitKind::Wide;
    head.length = last - run->start;
    head.width = run->width - lastWidth;
    if (m_x + head.width <= m_right) {
        PlaceUnit(head);
    } else {
        for (uint32_t at = run->start; at < last; at += 2) {
            Unit character = head;
            character.start = at;
            character.length = 2;
            character.width = WideWidth(style, wideWidths, text + at);
            if (!m_line.empty() && m_x + character.width > m_right) {
                FinishLine(nullptr);
                StartLine();
            }
            PlaceUnit(character);
        }
    }
    run->kind = UnitKind::Wide;
    run->start = last;
    run->length = 2;
    run->width = lastWidth;
}

void Layouter::PlaceUnit(const Unit& unit) {
    const bool blank = unit.kind == UnitKind::Space;
    if (!m_line.empty() && unit.length > 0) {
        PlacedRun& last = m_line.back();
        if (last.length > 0 && last.item == unit.item && last.start + last.length == unit.start) {
            last.length += unit.length;
            last.width += unit.width;
            last.trailingLength = blank ? last.trailingLength + unit.length : 0;
            last.trailingWidth = blank ? last.trailingWidth + unit.width : 0;
            last.blanksOnly = last.blanksOnly && blank;
            m_x += unit.width;
            return;
        }
    }
    PlacedRun& run = m_line.emplace_back();
    run.item = unit.item;
    run.start = unit.start;
    run.length = unit.length;
    run.x = m_x;
    run.width = unit.width;
    run.trailingLength = blank ? unit.length : 0;
    run.trailingWidth = blank ? unit.width : 0;
    run.blanksOnly = blank;
    m_x += unit.width;
}

// Cuts a word that is wider than the line into pieces that fit, at least one
// character a line.
void Layouter::SplitWord(const Unit& unit) {
    const Item& item = m_document.items[unit.item];
    const std::string_view text = m_document.TextOf(item);
    const TextStyle& style = m_document.StyleOf(item);
    size_t start = unit.start;
    const size_t end = unit.start + unit.length;
    while (start < end) {
        size_t fit = start + CharLengthOf(item, text, start);
        int fitWidth = MeasureText(item, style, text.data() + start, fit - start);
        while (fit < end) {
            const size_t next = fit + CharLengthOf(item, text, fit);
            const int width = MeasureText(item, style, text.data() + start, next - start);
            if (m_x + width > m_right) break;
            fit = next;
            fitWidth = width;
        }
        Unit piece = unit;
        piece.start = static_cast<uint32_t>(start);
        piece.length = static_cast<uint32_t>(fit - start);
        piece.width = fitWidth;
        if (!m_line.empty() && m_x + fitWidth > m_right) {
            FinishLine(nullptr);
            StartLine();
            continue;
        }
        PlaceUnit(piece);
        start = fit;
        if (start < end) {
            FinishLine(nullptr);
            StartLine();
        }
    }
}

void Layouter::FinishLine(const TextStyle* emptyLineStyle) {
    // The blanks at the line's end go.
    while (!m_line.empty()) {
        PlacedRun& last = m_line.back();
        if (last.blanksOnly) {
            m_line.pop_back();
            continue;
        }
        last.length -= last.trailingLength;
        last.width -= last.trailingWidth;
        break;
    }
    if (m_line.empty() && !emptyLineStyle) return;

    int ascent = 0, descent = 0;
    if (m_line.empty()) {
        MetricsOf(*emptyLineStyle, &ascent, &descent);
    } else {
        // A line's units come in runs of one item: one look-up a run.
        uint32_t measured = UINT32_MAX;
        for (const PlacedRun& run : m_line) {
            if (run.item == measured) continue;
            measured = run.item;
            int a = 0, d = 0;
            MetricsOf(StyleOfItem(measured), &a, &d);
            ascent = std::max(ascent, a);
            descent = std::max(descent, d);
        }
    }
    if (!m_layout.lines.empty()) m_y += m_pendingGap;
    m_pendingGap = 0;

    LineBox line;
    line.top = m_y;
    line.height = ascent + descent;
    line.baseline = m_y + ascent;
    line.firstFragment = static_cast<uint32_t>(m_layout.fragments.size());

    int lineRight = Left();
    for (const PlacedRun& run : m_line) {
        lineRight = std::max(lineRight, run.x + run.width);
        if (run.length == 0) continue;  // the blank that stands for a break on a single line
        int a = 0, d = 0;
        MetricsOf(StyleOfItem(run.item), &a, &d);
        Fragment fragment;
        fragment.item = run.item;
        fragment.start = run.start;
        fragment.length = run.length;
        fragment.x = run.x;
        fragment.y = line.baseline - a;
        fragment.width = run.width;
        m_layout.fragments.push_back(fragment);
    }
    line.fragmentCount = static_cast<uint32_t>(m_layout.fragments.size() - line.firstFragment);

    if (m_bullet && !m_line.empty()) {
        Bullet bullet;
        const int size = FontPixelSize(StyleOfItem(m_line.front().item).size, m_options.dpi);
        bullet.diameter = std::max(dpi::FromDesign(4, dpi::Sane(m_options.dpi)), size / 3);
        bullet.x = Left() - std::max(bullet.diameter, m_options.indentStep / 2);
        bullet.y = line.baseline - ascent * 3 / 8;
        bullet.color = m_bulletColor;
        m_layout.bullets.push_back(bullet);
        m_bullet = false;
    }

    m_layout.lines.push_back(line);
    m_layout.width = std::max(m_layout.width, lineRight + m_options.margin);
    m_y += line.height;
    m_line.clear();
}

}  // namespace

Layout LayOut(const Document& document, TextMeasurer& measurer, const LayoutOptions& options) {
    Layouter layouter(document, measurer, options);
    return layouter.Run();
}

LayoutOptions OptionsForScreen(int width, int dpi, bool singleLine) {
    LayoutOptions options;
    options.dpi = dpi::Sane(dpi);
    options.width = width;
    options.margin = dpi::FromDesign(options.margin, options.dpi);
    options.indentStep = dpi::FromDesign(options.indentStep, options.dpi);
    options.singleLine = singleLine;
    return options;
}

int MarqueeStep(int scrollAmount, int dpi) {
    return std::max(1, dpi::FromDesign(scrollAmount, dpi::Sane(dpi)));
}

int LinkAt(const Document& document, const Layout& layout, int x, int y) {
    // Lines are in page order: find the one that holds y.
    auto line = std::upper_bound(layout.lines.begin(), layout.lines.end(), y,
                                 [](int value, const LineBox& box) { return value < box.top; });
    if (line == layout.lines.begin()) return -1;
    --line;
    if (y >= line->top + line->height) return -1;
    // Fragments are in x order along a line.
    const Fragment* const first = layout.fragments.data() + line->firstFragment;
    const Fragment* const end = first + line->fragmentCount;
    const Fragment* fragment = std::upper_bound(first, end, x, [](int value, const Fragment& f) { return value < f.x; });
    if (fragment == first) return -1;
    --fragment;
    if (x >= fragment->x + fragment->width) return -1;
    return document.items[fragment->item].link;
}

}  // namespace html
