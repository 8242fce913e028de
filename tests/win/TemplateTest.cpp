// The main window's template as the built Vantrel.exe carries it: read with
// FindResource/LoadResource from the program named by VANTREL_EXE, each
// control's id and window class name taken from the DLGTEMPLATEEX record.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const int kMainTemplate = 102;

struct Control {
    DWORD id = 0;
    DWORD style = 0;
    std::wstring title;  // empty for a title given by ordinal
};

// Reads a DLGTEMPLATEEX item list; the class of a control given by ordinal
// is written "#<ordinal>".
class TemplateReader {
public:
    TemplateReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    // The classes by id, and the controls in template order (tab order).
    bool Read(std::map<DWORD, std::string>* classes, std::vector<Control>* controls = nullptr) {
        WORD version = 0, signature = 0, count = 0;
        DWORD style = 0;
        if (!Word(&version) || !Word(&signature) || version != 1 || signature != 0xFFFF) return false;
        m_at += 4 + 4;  // help id, extended style
        if (!Dword(&style) || !Word(&count)) return false;
        m_at += 4 * sizeof(short);  // x, y, cx, cy
        std::string ignored;
        if (!NameOrOrdinal(&ignored) || !NameOrOrdinal(&ignored) || !NameOrOrdinal(&ignored)) return false;
        if (style & (DS_SETFONT | DS_SHELLFONT)) {
            m_at += 2 + 2 + 1 + 1;  // point size, weight, italic, character set
            if (!NameOrOrdinal(&ignored)) return false;
        }
        for (WORD i = 0; i < count; ++i) {
            m_at = (m_at + 3) & ~static_cast<size_t>(3);
            Control control;
            m_at += 4 + 4;  // help id, extended style
            if (!Dword(&control.style)) return false;
            m_at += 4 * sizeof(short);  // x, y, cx, cy
            WORD extra = 0;
            std::string windowClass;
            if (!Dword(&control.id) || !NameOrOrdinal(&windowClass) || !NameOrOrdinal(&ignored, &control.title) ||
                !Word(&extra))
                return false;
            m_at += extra;
            (*classes)[control.id] = windowClass;
            if (controls) controls->push_back(control);
        }
        return m_at <= m_size;
    }

private:
    bool Word(WORD* value) {
        if (m_at + 2 > m_size) return false;
        std::memcpy(value, m_data + m_at, 2);
        m_at += 2;
        return true;
    }
    bool Dword(DWORD* value) {
        if (m_at + 4 > m_size) return false;
        std::memcpy(value, m_data + m_at, 4);
        m_at += 4;
        return true;
    }
    // A zero word (nothing), 0xFFFF and an ordinal, or a zero-terminated
    // UTF-16 text (kept as ASCII: the class names are; whole in wide).
    bool NameOrOrdinal(std::string* out, std::wstring* wide = nullptr) {
        out->clear();
        if (wide) wide->clear();
        WORD first = 0;
        if (!Word(&first)) return false;
        if (first == 0) return true;
        if (first == 0xFFFF) {
            WORD ordinal = 0;
            if (!Word(&ordinal)) return false;
            *out = "#" + std::to_string(ordinal);
            return true;
        }
        for (WORD unit = first; unit != 0;) {
            *out += unit < 0x80 ? static_cast<char>(unit) : '?';
            if (wide) *wide += static_cast<wchar_t>(unit);
            if (!Word(&unit)) return false;
        }
        return true;
    }

    const BYTE* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The main template's controls as the built program carries them.
bool ReadMainTemplate(std::map<DWORD, std::string>* classes, std::vector<Control>* controls) {
    const char* program = std::getenv("VANTREL_EXE");
    if (!program) return false;
    const HMODULE module = ::LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return false;
    const HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(kMainTemplate), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    const HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    bool read = false;
    if (loaded) {
        TemplateReader reader(static_cast<const BYTE*>(::LockResource(loaded)), ::SizeofResource(module, found));
        read = reader.Read(classes, controls);
    }
    ::FreeLibrary(module);
    return read;
}

TEST(MainTemplate, PanesAreTheWebBrowserControl) {
    const char* program = std::getenv("VANTREL_EXE");
    ASSERT_NE(program, nullptr) << "VANTREL_EXE names the built program";
    const HMODULE module = ::LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << program;
    const HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(kMainTemplate), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    ASSERT_NE(found, nullptr);
    const HGLOBAL loaded = ::LoadResource(module, found);
    ASSERT_NE(loaded, nullptr);
    std::map<DWORD, std::string> classes;
    TemplateReader reader(static_cast<const BYTE*>(::LockResource(loaded)), ::SizeofResource(module, found));
    ASSERT_TRUE(reader.Read(&classes));
    ::FreeLibrary(module);

    const struct {
        DWORD id;
        const char* windowClass;
    } cases[] = {
        {1040, "{8856F961-340A-11D0-A96B-00C04FD705A2}"},  // main pane
        {1074, "{8856F961-340A-11D0-A96B-00C04FD705A2}"},  // ticker pane
        {1037, "ListBox"},                                // city list: the reader finds ordinary controls too
        {1043, "Edit"},                                   // keyword edit
    };
    for (const auto& c : cases) {
        ASSERT_EQ(classes.count(c.id), 1u) << c.id;
        // Window class names are compared without regard to case, as
        // Windows does (windres stores the predefined ones in capitals).
        EXPECT_EQ(::lstrcmpiA(classes[c.id].c_str(), c.windowClass), 0) << c.id << ": " << classes[c.id];
    }
}

// Tab visits the controls in their order on screen, the map once (at 北京
// until the arrow keys move it); the hidden portals and the ticker's frames
// are no stops.
TEST(MainTemplate, TabStopsStandInScreenOrder) {
    std::map<DWORD, std::string> classes;
    std::vector<Control> controls;
    ASSERT_TRUE(ReadMainTemplate(&classes, &controls)) << "VANTREL_EXE names the built program";
    std::vector<DWORD> stops;
    for (const Control& control : controls)
        if ((control.style & (WS_TABSTOP | WS_VISIBLE)) == (WS_TABSTOP | WS_VISIBLE)) stops.push_back(control.id);
    const std::vector<DWORD> expected = {
        1028,                                      // the map: 北京's label
        1037, 1043, 1044,                          // city list, keyword, search
        1054, 1045,                                // 新浪, 最新闻
        1061, 1060, 1063, 1062, 1065, 1064, 1067,  // the categories, left to right
        1066, 1069, 1068, 1071, 1070, 1072,
        1059,                                      // settings
        1077, 1040,                                // feedback, the main pane
    };
    EXPECT_EQ(stops, expected);
}

// An icon button's title is not drawn: it is the button's name for the
// accessibility tools, the caption under it, with an access key of its own.
TEST(MainTemplate, IconButtonsAreNamedAfterTheirCaptionsWithDistinctAccessKeys) {
    std::map<DWORD, std::string> classes;
    std::vector<Control> controls;
    ASSERT_TRUE(ReadMainTemplate(&classes, &controls));
    std::map<DWORD, Control> byId;
    for (const Control& control : controls) byId[control.id] = control;
    const struct {
        DWORD button, caption;
    } pairs[] = {
        {1061, 1058}, {1060, 1073}, {1063, 1078}, {1062, 1079}, {1065, 1080}, {1064, 1081}, {1067, 1088},
        {1066, 1089}, {1069, 1090}, {1068, 1091}, {1071, 1092}, {1070, 1093}, {1072, 1094}, {1059, 1095},
    };
    std::set<wchar_t> keys;
    size_t iconButtons = 0;
    for (const Control& control : controls)
        if (::lstrcmpiA(classes[control.id].c_str(), "Button") == 0 && (control.style & BS_ICON)) ++iconButtons;
    EXPECT_EQ(iconButtons, std::size(pairs)) << "every icon button is in the table";
    for (const auto& pair : pairs) {
        const std::wstring& title = byId[pair.button].title;
        const std::wstring& caption = byId[pair.caption].title;
        EXPECT_TRUE(byId[pair.button].style & BS_ICON) << pair.button;
        ASSERT_FALSE(caption.empty()) << pair.caption;
        EXPECT_EQ(title.compare(0, caption.size(), caption), 0) << pair.button << " is named after its caption";
        const size_t amp = title.find(L'&');
        ASSERT_NE(amp, std::wstring::npos) << pair.button << " has an access key";
        ASSERT_LT(amp + 1, title.size());
        EXPECT_TRUE(keys.insert(static_cast<wchar_t>(std::towupper(title[amp + 1]))).second)
            << pair.button << ": its access key is another button's too";
    }
}

}  // namespace
