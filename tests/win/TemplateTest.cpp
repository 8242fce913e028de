// The main window's template as the built Vantrel.exe carries it: read with
// FindResource/LoadResource from the program named by VANTREL_EXE, each
// control's id and window class name taken from the DLGTEMPLATEEX record.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

const int kMainTemplate = 102;

// Reads a DLGTEMPLATEEX item list; the class of a control given by ordinal
// is written "#<ordinal>".
class TemplateReader {
public:
    TemplateReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool Read(std::map<DWORD, std::string>* classes) {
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
            m_at += 4 + 4 + 4 + 4 * sizeof(short);  // help id, extended style, style, x, y, cx, cy
            DWORD id = 0;
            WORD extra = 0;
            std::string windowClass;
            if (!Dword(&id) || !NameOrOrdinal(&windowClass) || !NameOrOrdinal(&ignored) || !Word(&extra)) return false;
            m_at += extra;
            (*classes)[id] = windowClass;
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
    // UTF-16 text (kept as ASCII: the class names are).
    bool NameOrOrdinal(std::string* out) {
        out->clear();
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
            if (!Word(&unit)) return false;
        }
        return true;
    }

    const BYTE* m_data;
    size_t m_size;
    size_t m_at = 0;
};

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

}  // namespace
