// The display model of the built-in HTML view: the page files the program
// writes (GBK bytes, bare HTML fragments) turned into styled text runs, link
// targets and breaks. Portable: no Windows header.
//
// The subset is what the page files use: text, <a href>, <p>, <br>, <li>
// with <ul>/<ol>, <font size color>, <b>/<strong>, <i>/<em>, <u>, <nobr>,
// headings, entities and one <marquee>. Unknown tags are ignored, the text of
// <script>, <style> and <title> is left out, no script runs. Broken markup is
// read the way a browser reads it (a new <a> closes an open one, a stray
// closing tag is ignored, an unterminated tag is dropped); work and memory
// stay bounded by the limits below whatever the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Memory.h"

namespace html {

// Colours are 0xRRGGBB.
const uint32_t kTextColor = 0x000000;
const uint32_t kLinkColor = 0x0000FF;

// How text looks: its font, colour and decoration.
struct TextStyle {
    int size = 3;              // HTML font size 1..7
    uint32_t color = kTextColor;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool nowrap = false;       // inside <nobr>: no line break at blanks

    bool operator==(const TextStyle& o) const {
        return size == o.size && color == o.color && bold == o.bold && italic == o.italic &&
               underline == o.underline && nowrap == o.nowrap;
    }
    bool operator!=(const TextStyle& o) const { return !(*this == o); }
};

// Pixel height of the font of an HTML size (1..7; others are clamped) on a
// screen of dpi: 7.5 to 36 points.
int FontPixelSize(int htmlSize, int dpi = 96);

enum class ItemKind : uint8_t { Text, Break };

enum class BreakKind : uint8_t {
    Line,       // a block boundary: the next text starts a new line
    Paragraph,  // a paragraph boundary: a new line after a gap
    Forced,     // <br>: ends the line, and makes an empty line when it is empty
};

// A large page has hundreds of thousands of items: they hold their text as a
// range of the document's one text buffer (Document::TextOf) and their style
// as an index into its style table (a page has a few dozen styles), and
// 32-bit offsets are enough under the limits below.
struct Item {
    // Text: GBK bytes (or UTF-8, see wide), blanks collapsed (never empty),
    // in Document::text.
    uint32_t textStart = 0;
    uint32_t textLength = 0;
    int32_t link = -1;   // Text: index into Document::links, -1 outside links
    uint16_t style = 0;  // into Document::styles; Break: the style of an empty line
    ItemKind kind = ItemKind::Text;
    // Text: UTF-8 instead of GBK, the characters GBK lacks that the page
    // names with references (Korean, kana, rare ideographs, emoji), to be
    // measured and drawn as wide text. Never a blank.
    bool wide = false;
    // Break only:
    BreakKind breakKind = BreakKind::Line;
    uint8_t indent = 0;   // list depth of the lines that follow
    bool bullet = false;  // the next line starts a list item
};

// The distinct styles of a document, each kept once; the first is the
// default style.
class StyleTable {
public:
    StyleTable();
    size_t size() const { return m_styles.size(); }
    const TextStyle& operator[](size_t i) const { return m_styles[i]; }
    // The index of style; -1 when the table does not have it.
    int IndexOf(const TextStyle& style) const;
    // The index of style, which is added when it is new; 0 (the default
    // style) when the table is full.
    uint16_t Add(const TextStyle& style);

private:
    struct Hash {
        size_t operator()(const TextStyle& s) const;
    };
    std::vector<TextStyle> m_styles;
    std::unordered_map<TextStyle, uint16_t, Hash> m_indices;
};

// Strings kept end to end in one buffer: one allocation for all the links
// of a page instead of one each. A string keeps only what differs from the
// one before it (a page's links mostly share their site and path, and a
// large page's addresses would take a third of its model), with every 16th
// kept whole, so that any is rebuilt from at most 16.
class StringList {
public:
    size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    // The two buffers behind the list.
    const std::string& Bytes() const { return m_bytes; }
    const std::vector<uint32_t>& Ends() const { return m_ends; }
    std::string operator[](size_t i) const;
    const std::string& back() const { return m_last; }
    void reserve(size_t bytes, size_t count) {
        m_bytes.reserve(bytes);
        m_ends.reserve(count);
    }
    // False, and nothing added, when the buffer would outgrow 32-bit offsets.
    bool push_back(std::string_view text);

private:
    static const size_t kRestart = 16;
    // An entry: the length of the prefix shared with the string before (a
    // byte, at most 255), then the rest of the string.
    PrefaultedBuffer<std::string> m_bytes;
    PrefaultedBuffer<std::vector<uint32_t>> m_ends;  // of each entry
    std::string m_last;            // the last string, whole
};

struct Marquee {
    bool present = false;
    int scrollAmount = 6;    // pixels a step
    int scrollDelay = 85;    // milliseconds between steps
    bool stopOnHover = false;  // the page stops it when the mouse is over it
    bool startOnLeave = false; // ... and starts it again when the mouse leaves
};

// A large page's model is written as it is read: its buffers bring their
// memory in ahead of the writes (a fault a 4 KiB page costs more than the
// writing).
struct Document {
    PrefaultedBuffer<std::vector<Item>> items;
    StyleTable styles;
    PrefaultedBuffer<std::string> text;  // the text of all items, in their order
    StringList links;        // href values (entities decoded, blanks trimmed)
    Marquee marquee;
    bool truncated = false;  // a limit was reached; the rest of the input was not read

    std::string_view TextOf(const Item& item) const {
        return std::string_view(text.data() + item.textStart, item.textLength);
    }
    const TextStyle& StyleOf(const Item& item) const { return styles[item.style]; }
};

// The largest page file the view reads: the download's own cap (64 MiB),
// since the program's largest page, the headline page, is never longer than
// the page it was cut from. What lies beyond is left out, with the notice.
const size_t kMaxPageBytes = 64u * 1024 * 1024;

// Bounds for hostile pages, set twice as high as what the program writes:
// its largest page, the headline page, makes 3 items and 44 text bytes of
// each 189-byte link (measured: 300,001 items and 4.4 MB of text for the
// 18.9 MB page of 100,000 links), so about 1.1 million items and 15 MB of
// text at 64 MiB.
struct Limits {
    size_t maxItems = 2000000;
    size_t maxTextBytes = 32u * 1024 * 1024;
    size_t maxOpenElements = 256;  // deeper nesting is counted, not kept
    size_t maxStyles = 4096;       // distinct styles; a page has a few dozen
};
static_assert(Limits().maxTextBytes <= UINT32_MAX && Limits().maxItems <= UINT32_MAX,
              "items and fragments address text and items with 32-bit offsets");
static_assert(Limits().maxStyles < UINT16_MAX, "items name their style with 16 bits, the cut notice adds one");

// Reads length bytes of page text. NUL bytes are dropped.
Document Parse(const char* data, size_t length, const Limits& limits = Limits());
inline Document Parse(const std::string& page, const Limits& limits = Limits()) {
    return Parse(page.data(), page.size(), limits);
}

// How the bytes given to a PageParser end.
enum class PageEnd {
    More,   // the page goes on
    Whole,  // the page ends with them
    Cut,    // the page was cut at a limit: it ends with the last whole tag of
            // the bytes held (those given last and any not read before them)
};

// Reads a page that comes in pieces (a large file read a piece at a time
// into one buffer, so that the model alone takes fresh memory) into the
// same model as Parse reads the whole page into.
class PageParser {
public:
    // The most of a page its buffer first holds (a smaller page's length);
    // it grows only for a token longer than that.
    static constexpr size_t kPieceBytes = 1024 * 1024;

    // pageBytes: the page's length, which the model is reserved for.
    explicit PageParser(size_t pageBytes, const Limits& limits = Limits());
    ~PageParser();
    PageParser(const PageParser&) = delete;
    PageParser& operator=(const PageParser&) = delete;

    // Where the page's next bytes go, and how many fit (never 0).
    char* Space(size_t* room);
    // Reads the next length bytes, written to Space, as far as it can.
    void Take(size_t length, PageEnd end);
    // The page has ended, or a limit was reached: nothing more is read.
    bool Ended() const;
    // The model, the page ending with what was taken.
    Document Finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The line a page cut short ends with, in GBK: the program's language.
extern const char kCutNotice[];

// Ends a document that a limit cut (or whose file was longer than
// kMaxPageBytes) with a paragraph of kCutNotice, so that the user sees that
// the rest was left out. The notice is added beyond the limits.
void AddCutNotice(Document* document);

// Colour of a colour attribute: a name of the HTML colour table, #rrggbb,
// rrggbb or #rgb. False when it is none of those.
bool ParseColor(const std::string& value, uint32_t* color);

// The text of a character reference's code point in GBK: the character where
// GBK has it, else "?". Code points below 0x80 are their ASCII byte.
std::string CodePointToGbk(uint32_t codePoint);

// Whether a clicked link may be handed to the user's browser: only absolute
// http, https and ftp addresses and mailto, with no blank or control byte.
// Anything else (file:, a program path, javascript:, a relative address that
// would resolve to the local disk) is refused.
bool IsOpenableLink(const std::string& href);

// The address a clicked link opens: the href up to the first blank (a cut
// page can run an attribute into the address: "x.htm target=").
std::string LinkTarget(const std::string& href);

}  // namespace html
