// SkinPPWTL.dll on its own: which files it accepts, which windows it skins
// on which threads, and that its exit entry leaves nothing behind. A copy of
// the library is loaded from a folder of its own, beside the test's skin files.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using LoadEntry = BOOL(WINAPI*)(const char*, int);
using ExitEntry = BOOL(WINAPI*)();

// A skin of its own, with colours no system uses.
const char kGoodSkin[] =
    "; test skin\n"
    "[Skin]\nName=Probe\nVersion=1\n"
    "[Colors]\n"
    "Window=#102030\nText=#F0F0F0\nDisabledText=#A0A0A0\nControl=#405060\nControlHover=#506070\n"
    "ControlPressed=#203040\nBorder=#607080\nField=#081018\nFieldText=#F8F8F8\nAccent=#3090E0\n"
    "AccentText=#000000\nCaption=#101010\nCaptionText=#FFFFFF\nCaptionInactive=#202020\n"
    "CaptionInactiveText=#B0B0B0\nCloseHover=#C02020\n"
    "[Metrics]\nBorderWidth=1\nFocusWidth=2\nCaptionButtonInset=6\n";
const COLORREF kWindow = RGB(0x10, 0x20, 0x30);
const COLORREF kControl = RGB(0x40, 0x50, 0x60);
const COLORREF kControlHover = RGB(0x50, 0x60, 0x70);
const COLORREF kControlPressed = RGB(0x20, 0x30, 0x40);

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::wstring UnixToWindows(const char* path) {
    std::wstring out = Wide(path);
    if (!out.empty() && out[0] == L'/') out = L"Z:" + out;
    for (wchar_t& c : out)
        if (c == L'/') c = L'\\';
    return out;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());
}

// GDI objects of the process. Wine does not count them for GetGuiResources;
// there the handle table is probed (Wine takes a handle by its index alone).
DWORD GdiObjects() {
    if (DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return n;
    DWORD count = 0;
    for (UINT_PTR index = 1; index < 0x4000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index))) ++count;
    return count;
}

// Counts loads of the skin library. Wine loads a hook's library again to
// call a hook left behind after its library was unloaded (where Windows
// would call into the void).
class LibraryLoads {
public:
    LibraryLoads() {
        using Register = LONG(NTAPI*)(ULONG, void(CALLBACK*)(ULONG, const void*, void*), void*, void**);
        const auto reg = reinterpret_cast<Register>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "LdrRegisterDllNotification")));
        if (reg) reg(0, &Notified, this, &m_cookie);
    }
    ~LibraryLoads() {
        using Unregister = LONG(NTAPI*)(void*);
        const auto unreg = reinterpret_cast<Unregister>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "LdrUnregisterDllNotification")));
        if (unreg && m_cookie) unreg(m_cookie);
    }
    bool Watching() const { return m_cookie != nullptr; }
    LONG Count() const { return m_loads; }

private:
    struct Text {
        USHORT length;
        USHORT capacity;
        const wchar_t* buffer;
    };
    struct Loaded {
        ULONG flags;
        const Text* fullName;
        const Text* baseName;
    };
    static void CALLBACK Notified(ULONG reason, const void* data, void* context) {
        const Text* name = static_cast<const Loaded*>(data)->baseName;
        if (reason == 1 && name &&
            std::wstring(name->buffer, name->length / sizeof(wchar_t)) == L"SkinPPWTL.dll")
            InterlockedIncrement(&static_cast<LibraryLoads*>(context)->m_loads);
    }
    void* m_cookie = nullptr;
    volatile LONG m_loads = 0;
};

// A dialog-class window with one control of each kind the skin knows.
struct Probe {
    HWND dialog = nullptr;
    HWND button = nullptr;   // a push button without text: its middle shows the face
    HWND check = nullptr;
    HWND edit = nullptr;
    HWND list = nullptr;
    HWND updown = nullptr;

    void Create() {
        dialog = CreateWindowExA(0, "#32770", "Probe", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 10, 10,
                                 300, 200, nullptr, nullptr, nullptr, nullptr);
        button = Child("Button", "", BS_PUSHBUTTON, 10, 10, 60, 24);
        check = Child("Button", "check", BS_AUTOCHECKBOX, 10, 40, 80, 16);
        edit = Child("Edit", "edit", WS_BORDER, 10, 60, 80, 20);
        list = Child("ListBox", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 100, 10, 80, 80);
        updown = Child(UPDOWN_CLASSA, "", 0, 190, 10, 16, 24);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
        SendMessageA(list, LB_SETCURSEL, 0, 0);
    }
    std::vector<HWND> All() const { return {dialog, button, check, edit, list, updown}; }

    // Shows, paints and works every part, as a user would.
    void Exercise() const {
        ShowWindow(dialog, SW_SHOWNOACTIVATE);
        SendMessageA(dialog, WM_NCACTIVATE, TRUE, 0);
        SetWindowTextA(dialog, "Probe again");
        for (HWND control : {button, check, list, updown}) {
            SendMessageA(control, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
            SendMessageA(control, WM_MOUSELEAVE, 0, 0);
        }
        SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(button, BM_SETSTATE, TRUE, 0);
        SendMessageA(button, BM_SETSTATE, FALSE, 0);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        SendMessageA(dialog, WM_NCACTIVATE, FALSE, 0);
        Pump();
    }
    void Destroy() {
        if (dialog) DestroyWindow(dialog);
        dialog = nullptr;
    }
    static void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }

private:
    HWND Child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h) {
        return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog, nullptr, nullptr,
                               nullptr);
    }
};

bool Subclassed(HWND hwnd) {
    return GetWindowLongPtrA(hwnd, GWLP_WNDPROC) != static_cast<LONG_PTR>(GetClassLongPtrA(hwnd, GCLP_WNDPROC));
}

COLORREF DialogColour(HWND dialog) {
    HDC dc = CreateCompatibleDC(nullptr);
    const HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessageA(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    DeleteDC(dc);
    LOGBRUSH info = {};
    return brush && GetObjectA(brush, sizeof info, &info) ? info.lbColor : CLR_INVALID;
}

// What the window answers to the hit test at a point of the screen.
LRESULT HitAt(HWND window, POINT screen) {
    return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
}

// A run of equal hit-test answers along a line of the caption.
struct HitRun {
    LRESULT hit;
    int width;
    POINT middle;  // on the screen
};

// The hit-test answers along the middle line of the caption, from its right
// end (inside the border) to its left end.
std::vector<HitRun> CaptionRuns(HWND window) {
    RECT frame;
    GetWindowRect(window, &frame);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    const int border = origin.x - frame.left;
    const int y = (frame.top + border + origin.y) / 2;
    std::vector<HitRun> runs;
    for (int x = frame.right - border - 1; x >= frame.left + border; --x) {
        const LRESULT hit = HitAt(window, {x, y});
        if (runs.empty() || runs.back().hit != hit) runs.push_back({hit, 0, {x, y}});
        ++runs.back().width;
    }
    for (HitRun& run : runs) run.middle.x -= run.width / 2;
    return runs;
}

// A point of the screen as the window's client coordinates in an lParam.
LPARAM ClientPoint(HWND window, POINT screen) {
    ScreenToClient(window, &screen);
    return MAKELPARAM(screen.x, screen.y);
}

// The WM_SYSCOMMAND the window has posted to itself, or 0.
WPARAM PostedCommand(HWND window) {
    MSG msg;
    return PeekMessageA(&msg, window, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE) ? msg.wParam : 0;
}

// The colour of a pixel of a control as it paints itself.
COLORREF PaintedAt(HWND control, POINT at) {
    RECT r;
    GetClientRect(control, &r);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    const COLORREF colour = GetPixel(dc, at.x, at.y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return colour;
}

// The colour in the middle of the button as it paints itself.
COLORREF ButtonFace(HWND button) {
    RECT r;
    GetClientRect(button, &r);
    return PaintedAt(button, {r.right / 2, r.bottom / 2});
}

// What a thread saw of the windows it made.
struct Seen {
    std::vector<bool> subclassed;
    COLORREF dialog = CLR_INVALID;
    COLORREF face = CLR_INVALID;
};

Seen Look(const Probe& probe) {
    Seen seen;
    for (HWND hwnd : probe.All()) seen.subclassed.push_back(Subclassed(hwnd));
    seen.dialog = DialogColour(probe.dialog);
    seen.face = ButtonFace(probe.button);
    return seen;
}

void ExpectSkinned(const Seen& seen, const char* where) {
    SCOPED_TRACE(where);
    for (size_t i = 0; i < seen.subclassed.size(); ++i) EXPECT_TRUE(seen.subclassed[i]) << "window " << i;
    EXPECT_EQ(seen.dialog, kWindow);
    EXPECT_EQ(seen.face, kControl);
}

void ExpectPlain(const Seen& seen, const char* where) {
    SCOPED_TRACE(where);
    for (size_t i = 0; i < seen.subclassed.size(); ++i) EXPECT_FALSE(seen.subclassed[i]) << "window " << i;
    EXPECT_EQ(seen.dialog, GetSysColor(COLOR_BTNFACE));
    EXPECT_NE(seen.face, kControl);
}

// A thread that keeps a probe dialog open, and runs work on it on request.
class ProbeThread {
public:
    ProbeThread() : m_thread([this] { Run(); }) { WaitForSingleObject(m_ready, INFINITE); }
    ~ProbeThread() {
        PostThreadMessageA(m_id, WM_QUIT, 0, 0);
        m_thread.join();
        CloseHandle(m_ready);
    }
    // Runs work on the thread and waits for it.
    void Do(const std::function<void(Probe&)>& work) {
        m_work = &work;
        PostThreadMessageA(m_id, WM_APP, 0, 0);
        WaitForSingleObject(m_ready, INFINITE);
    }

private:
    void Run() {
        m_id = GetCurrentThreadId();
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's message queue
        SetEvent(m_ready);
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (!msg.hwnd && msg.message == WM_APP) {
                (*m_work)(m_probe);
                SetEvent(m_ready);
                continue;
            }
            DispatchMessageA(&msg);
        }
        m_probe.Destroy();
    }

    HANDLE m_ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD m_id = 0;
    const std::function<void(Probe&)>* m_work = nullptr;
    Probe m_probe;
    std::thread m_thread;
};

class SkinLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&controls);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        s_folder = std::wstring(temp) + L"skin-test-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(s_folder.c_str(), nullptr);
        const char* dll = std::getenv("VANTREL_SKIN_DLL");
        ASSERT_NE(dll, nullptr) << "VANTREL_SKIN_DLL names the built library";
        ASSERT_TRUE(CopyFileW(UnixToWindows(dll).c_str(), (s_folder + L"SkinPPWTL.dll").c_str(), FALSE));
    }
    static void TearDownTestSuite() {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((s_folder + L"*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring path = s_folder + found.cFileName;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveDirectoryW(path.c_str());
                else
                    DeleteFileW(path.c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(s_folder.c_str());
    }

    void SetUp() override {
        m_library = LoadLibraryW((s_folder + L"SkinPPWTL.dll").c_str());
        ASSERT_NE(m_library, nullptr);
        m_load = reinterpret_cast<LoadEntry>(reinterpret_cast<void*>(GetProcAddress(m_library, MAKEINTRESOURCEA(3))));
        m_exit = reinterpret_cast<ExitEntry>(reinterpret_cast<void*>(GetProcAddress(m_library, MAKEINTRESOURCEA(2))));
        ASSERT_NE(m_load, nullptr);
        ASSERT_NE(m_exit, nullptr);
    }
    void TearDown() override {
        if (m_library) FreeLibrary(m_library);
    }

    static std::wstring File(const std::string& name) { return s_folder + Wide(name); }

    static std::wstring s_folder;
    HMODULE m_library = nullptr;
    LoadEntry m_load = nullptr;
    ExitEntry m_exit = nullptr;
};

std::wstring SkinLibrary::s_folder;

TEST_F(SkinLibrary, MissingOrDamagedFileAppliesNoSkin) {
    std::string huge = kGoodSkin;
    while (huge.size() <= 16 * 1024) huge += "; padding padding padding padding padding padding padding\n";
    const struct {
        const char* name;
        std::string content;  // written beside the library unless empty
    } cases[] = {
        {"missing.ssk", ""},
        {"bad-colour.ssk", Replace(kGoodSkin, "Accent=#3090E0", "Accent=#3090EG")},
        {"short-colour.ssk", Replace(kGoodSkin, "Window=#102030", "Window=#10203")},
        {"missing-colour.ssk", Replace(kGoodSkin, "CloseHover=#C02020\n", "")},
        {"missing-section.ssk", Replace(kGoodSkin, "[Metrics]\nBorderWidth=1\nFocusWidth=2\nCaptionButtonInset=6\n", "")},
        {"metric-out-of-range.ssk", Replace(kGoodSkin, "FocusWidth=2", "FocusWidth=40")},
        {"other-version.ssk", Replace(kGoodSkin, "Version=1", "Version=2")},
        {"no-equals.ssk", Replace(kGoodSkin, "Text=#F0F0F0", "Text #F0F0F0")},
        {"huge.ssk", huge},
        {"empty.ssk", "\n"},
        // A good skin one folder up: only the bare-name rule turns it down.
        {"..\\escape.ssk", kGoodSkin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.content.empty()) WriteBytes(File(c.name), c.content);
        EXPECT_FALSE(m_load(c.name, 0));
        Probe probe;
        probe.Create();
        ExpectPlain(Look(probe), "after the load");
        probe.Destroy();
        EXPECT_FALSE(m_exit());
    }
    DeleteFileW(File("..\\escape.ssk").c_str());
    // A folder of the skin's name cannot be read.
    ASSERT_TRUE(CreateDirectoryW(File("folder.ssk").c_str(), nullptr));
    EXPECT_FALSE(m_load("folder.ssk", 0));
}

TEST_F(SkinLibrary, GoodFileSkinsLaterWindowsOfEveryThreadUntilExit) {
    WriteBytes(File("probe.ssk"), kGoodSkin);
    ProbeThread before;  // started before the load, after the library
    ASSERT_TRUE(m_load("probe.ssk", 0));
    ProbeThread after;
    Seen seenBefore, seenAfter;
    before.Do([&](Probe& p) { p.Create(); p.Exercise(); seenBefore = Look(p); });
    after.Do([&](Probe& p) { p.Create(); p.Exercise(); seenAfter = Look(p); });
    Probe here;
    here.Create();
    here.Exercise();
    ExpectSkinned(Look(here), "loading thread");
    ExpectSkinned(seenBefore, "thread started before the load");
    ExpectSkinned(seenAfter, "thread started after the load");

    EXPECT_TRUE(m_exit());
    EXPECT_FALSE(m_exit());
    // The windows are given back, on every thread.
    ExpectPlain(Look(here), "loading thread, after the exit");
    before.Do([&](Probe& p) { seenBefore = Look(p); });
    after.Do([&](Probe& p) { seenAfter = Look(p); });
    ExpectPlain(seenBefore, "earlier thread, after the exit");
    ExpectPlain(seenAfter, "later thread, after the exit");
    // And windows made after the exit are left alone.
    Probe late;
    late.Create();
    ExpectPlain(Look(late), "window made after the exit");
    late.Destroy();
    here.Destroy();
}

TEST_F(SkinLibrary, ShippedNoireLoads) {
    const char* shipped = std::getenv("VANTREL_SKIN_FILE");
    ASSERT_NE(shipped, nullptr) << "VANTREL_SKIN_FILE names skin/Noire.ssk";
    std::ifstream in(UnixToWindows(shipped).c_str(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    ASSERT_FALSE(content.str().empty());
    WriteBytes(File("Noire.ssk"), content.str());
    EXPECT_TRUE(m_load("Noire.ssk", 0));
    Probe probe;
    probe.Create();
    EXPECT_TRUE(Subclassed(probe.dialog));
    EXPECT_NE(DialogColour(probe.dialog), GetSysColor(COLOR_BTNFACE));
    probe.Destroy();
    EXPECT_TRUE(m_exit());
}

TEST_F(SkinLibrary, FileBesideTheExecutableIsFound) {
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe, n);
    folder.resize(folder.find_last_of(L'\\') + 1);
    const std::string name = "beside-exe-" + std::to_string(GetCurrentProcessId()) + ".ssk";
    const std::wstring path = folder + Wide(name);
    WriteBytes(path, kGoodSkin);
    EXPECT_TRUE(m_load(name.c_str(), 0));
    EXPECT_TRUE(m_exit());
    DeleteFileW(path.c_str());
}

TEST_F(SkinLibrary, CaptionButtonsAnswerWhereTheyAreDrawn) {
    WriteBytes(File("probe.ssk"), kGoodSkin);
    ASSERT_TRUE(m_load("probe.ssk", 0));
    Probe probe;
    probe.Create();
    ShowWindow(probe.dialog, SW_SHOWNOACTIVATE);
    const HWND dialog = probe.dialog;

    // Close, maximise (shown, though the style allows only minimising) and
    // minimise from the right, alike in width, then the caption.
    const std::vector<HitRun> runs = CaptionRuns(dialog);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0].hit, HTCLOSE);
    EXPECT_EQ(runs[1].hit, HTMAXBUTTON);
    EXPECT_EQ(runs[2].hit, HTMINBUTTON);
    EXPECT_EQ(runs[3].hit, HTCAPTION);
    EXPECT_GT(runs[0].width, 4);
    EXPECT_EQ(runs[1].width, runs[0].width);
    EXPECT_EQ(runs[2].width, runs[0].width);
    // The caption to its left end, but for the window's icon, where there is one.
    for (size_t i = 4; i < runs.size(); ++i)
        EXPECT_TRUE(i + 1 == runs.size() && runs[i].hit == HTSYSMENU) << "run " << i << ": " << runs[i].hit;
    const POINT closeAt = runs[0].middle, maximiseAt = runs[1].middle, minimiseAt = runs[2].middle;

    // A press and release on the close button closes the window.
    SendMessageA(dialog, WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(closeAt.x, closeAt.y));
    EXPECT_EQ(GetCapture(), dialog);
    SendMessageA(dialog, WM_LBUTTONUP, 0, ClientPoint(dialog, closeAt));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(PostedCommand(dialog), static_cast<WPARAM>(SC_CLOSE));

    // The disabled maximise button takes no press.
    SendMessageA(dialog, WM_NCLBUTTONDOWN, HTMAXBUTTON, MAKELPARAM(maximiseAt.x, maximiseAt.y));
    EXPECT_NE(GetCapture(), dialog);
    EXPECT_EQ(PostedCommand(dialog), 0u);

    // Pressed, then released off the button: nothing happens.
    SendMessageA(dialog, WM_NCLBUTTONDOWN, HTMINBUTTON, MAKELPARAM(minimiseAt.x, minimiseAt.y));
    EXPECT_EQ(GetCapture(), dialog);
    SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(PostedCommand(dialog), 0u);
    // Pressed and released on it: minimised.
    SendMessageA(dialog, WM_NCLBUTTONDOWN, HTMINBUTTON, MAKELPARAM(minimiseAt.x, minimiseAt.y));
    SendMessageA(dialog, WM_LBUTTONUP, 0, ClientPoint(dialog, minimiseAt));
    EXPECT_EQ(PostedCommand(dialog), static_cast<WPARAM>(SC_MINIMIZE));

    probe.Destroy();
    EXPECT_TRUE(m_exit());
}

TEST_F(SkinLibrary, UpDownHalvesLightUnderTheMouseAndDarkenWhileHeld) {
    WriteBytes(File("probe.ssk"), kGoodSkin);
    ASSERT_TRUE(m_load("probe.ssk", 0));
    Probe probe;
    probe.Create();
    // Up is the top half, or the right half of a horizontal control.
    const struct {
        const char* name;
        DWORD style;
        int width, height;
        POINT up, down;  // a point of each half's face, clear of its border and arrow
    } cases[] = {
        {"vertical", 0, 16, 24, {2, 2}, {2, 21}},
        {"horizontal", UDS_HORZ, 32, 12, {29, 2}, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND updown = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | c.style, 220, 10, c.width,
                                            c.height, probe.dialog, nullptr, nullptr, nullptr);
        ASSERT_NE(updown, nullptr);
        ASSERT_TRUE(Subclassed(updown));
        EXPECT_EQ(PaintedAt(updown, c.up), kControl);
        EXPECT_EQ(PaintedAt(updown, c.down), kControl);
        SendMessageA(updown, WM_MOUSEMOVE, 0, MAKELPARAM(c.up.x, c.up.y));
        EXPECT_EQ(PaintedAt(updown, c.up), kControlHover);
        EXPECT_EQ(PaintedAt(updown, c.down), kControl);
        SendMessageA(updown, WM_MOUSEMOVE, 0, MAKELPARAM(c.down.x, c.down.y));
        EXPECT_EQ(PaintedAt(updown, c.up), kControl);
        EXPECT_EQ(PaintedAt(updown, c.down), kControlHover);
        SendMessageA(updown, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.down.x, c.down.y));
        EXPECT_EQ(PaintedAt(updown, c.down), kControlPressed);
        EXPECT_EQ(PaintedAt(updown, c.up), kControl);
        SendMessageA(updown, WM_LBUTTONUP, 0, MAKELPARAM(c.down.x, c.down.y));
        EXPECT_NE(PaintedAt(updown, c.down), kControlPressed);
        DestroyWindow(updown);
    }
    probe.Destroy();
    EXPECT_TRUE(m_exit());
}

// After the exit the library is unloaded: a subclass left behind would call
// into unloaded code, a hook left behind would have the library loaded again.
TEST_F(SkinLibrary, ExitLeavesNoGdiObjectsHooksOrSubclasses) {
    WriteBytes(File("probe.ssk"), kGoodSkin);
    ProbeThread other;
    auto cycle = [&] {
        Probe probe;
        probe.Create();
        probe.Exercise();
        probe.Destroy();
        other.Do([](Probe& p) { p.Create(); p.Exercise(); p.Destroy(); });
    };
    cycle();  // the system's own caches are filled without the skin
    const DWORD baseline = GdiObjects();
    {
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        EXPECT_EQ(GdiObjects(), baseline + 1) << "the count sees a new object";
        DeleteObject(brush);
    }
    ASSERT_TRUE(m_load("probe.ssk", 0));
    EXPECT_GT(GdiObjects(), baseline) << "the skin's brushes and font";
    for (int i = 0; i < 2; ++i) cycle();
    Probe kept;  // alive across the exit
    kept.Create();
    kept.Exercise();
    ASSERT_TRUE(m_exit());
    kept.Exercise();
    kept.Destroy();
    EXPECT_EQ(GdiObjects(), baseline);

    FreeLibrary(m_library);
    m_library = nullptr;
    ASSERT_EQ(GetModuleHandleW((s_folder + L"SkinPPWTL.dll").c_str()), nullptr);
    LibraryLoads loads;
    ASSERT_TRUE(loads.Watching());
    cycle();
    std::thread([] {
        Probe probe;
        probe.Create();
        probe.Exercise();
        probe.Destroy();
    }).join();
    EXPECT_EQ(loads.Count(), 0) << "a hook outlived the exit";
}

}  // namespace
