// Windows bound to a CWnd from WM_NCCREATE: a window made by Create reaches
// the object it was made for, one made by class name gets an object of its
// own that goes with it, and the typed table entries unpack their messages
// and give their handlers' results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wnd/BoundWnd.h"
#include "wnd/MessageCrackers.h"

namespace {

const char kClassName[] = "BoundWndTest";
const UINT kTextMessage = WM_USER + 7;
const UINT kIconMessage = WM_USER + 8;
const UINT kIconId = 5;

int g_alive = 0;  // test windows' objects in existence

class CTestWnd : public CBoundWnd, public MessageCrackers<CTestWnd> {
public:
    CTestWnd() { ++g_alive; }
    ~CTestWnd() override { --g_alive; }

    std::vector<std::string> seen;

protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    static const MessageEntry<CTestWnd> kMessages[];

    void OnNcCreate() {
        seen.push_back("nccreate");
        RequestDefault();  // DefWindowProc's TRUE lets the window be made
    }
    void OnSize(int width, int height) { seen.push_back("size " + std::to_string(width) + "x" + std::to_string(height)); }
    void OnButton(POINT point) { seen.push_back("down " + std::to_string(point.x) + "," + std::to_string(point.y)); }
    void OnTimer(UINT_PTR id) { seen.push_back("timer " + std::to_string(id)); }
    void OnWheel(int delta) { seen.push_back("wheel " + std::to_string(delta)); }
    void OnKey(UINT key) {
        if (key != VK_END) return RequestDefault();
        seen.push_back("end");
    }
    void OnText(const char* text) { seen.push_back(std::string("text ") + text); }
    LRESULT OnDlgCode() { return DLGC_WANTARROWS; }
    void OnSysCommand(UINT command) { seen.push_back("syscommand " + std::to_string(command)); }
    void OnEndSession(bool ending) { seen.push_back(ending ? "ending" : "not ending"); }
    BOOL OnSetCursor(UINT hitTest) {
        seen.push_back("cursor " + std::to_string(hitTest));
        return hitTest == HTCLIENT;
    }
    LRESULT OnIcon(UINT id, UINT mouseMessage) {
        seen.push_back("icon " + std::to_string(id) + " " + std::to_string(mouseMessage));
        return id == kIconId ? 0 : 1;
    }
};

const MessageEntry<CTestWnd> CTestWnd::kMessages[] = {
    OnEvent<CTestWnd>(WM_NCCREATE, &CTestWnd::OnNcCreate),
    SizeMessage<CTestWnd, &CTestWnd::OnSize>(),
    MouseMessage<CTestWnd, &CTestWnd::OnButton>(WM_LBUTTONDOWN),
    TimerMessage<CTestWnd, &CTestWnd::OnTimer>(),
    WheelMessage<CTestWnd, &CTestWnd::OnWheel>(),
    KeyDownMessage<CTestWnd, &CTestWnd::OnKey>(),
    PointerMessage<CTestWnd, const char, &CTestWnd::OnText>(kTextMessage),
    ResultMessage<CTestWnd, &CTestWnd::OnDlgCode>(WM_GETDLGCODE),
    SysCommandMessage<CTestWnd, &CTestWnd::OnSysCommand>(),
    EndSessionMessage<CTestWnd, &CTestWnd::OnEndSession>(),
    SetCursorMessage<CTestWnd, &CTestWnd::OnSetCursor>(),
    NotifyIconMessage<CTestWnd, &CTestWnd::OnIcon>(kIconMessage),
};

bool CTestWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result);
}

class BoundWnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(CBoundWnd::RegisterClass<CTestWnd>(::GetModuleHandleA(nullptr), kClassName));
    }
};

TEST_F(BoundWnd, CreateBindsTheObjectAndTypedEntriesUnpackTheirMessages) {
    g_alive = 0;
    {
        CTestWnd wnd;
        const RECT rect = {0, 0, 120, 80};
        const HWND hwnd = wnd.Create(kClassName, "", WS_POPUP, rect, nullptr, 0);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(wnd.GetSafeHwnd(), hwnd);
        wnd.seen.clear();
        ::SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
        ::SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, 17));  // x left of the window
        ::SendMessageA(hwnd, WM_TIMER, 42, 0);
        ::SendMessageA(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
        ::SendMessageA(hwnd, WM_KEYDOWN, VK_END, 0);
        ::SendMessageA(hwnd, WM_KEYDOWN, VK_HOME, 0);  // left to DefWindowProc
        ::SendMessageA(hwnd, kTextMessage, 0, reinterpret_cast<LPARAM>("abc"));
        EXPECT_EQ(::SendMessageA(hwnd, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
        // The system's own low bits of a command are cut off.
        EXPECT_EQ(::SendMessageA(hwnd, WM_SYSCOMMAND, 0xF123, MAKELPARAM(3, 4)), 0);
        ::SendMessageA(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        ::SendMessageA(hwnd, WM_ENDSESSION, FALSE, 0);
        const WPARAM self = reinterpret_cast<WPARAM>(hwnd);
        EXPECT_EQ(::SendMessageA(hwnd, WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
        EXPECT_EQ(::SendMessageA(hwnd, WM_SETCURSOR, self, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE)), FALSE);
        EXPECT_EQ(::SendMessageA(hwnd, kIconMessage, kIconId, WM_RBUTTONUP), 0);
        EXPECT_EQ(::SendMessageA(hwnd, kIconMessage, kIconId + 1, WM_LBUTTONDBLCLK), 1);  // the handler's result
        EXPECT_EQ(wnd.seen, (std::vector<std::string>{"size 300x200", "down -5,17", "timer 42", "wheel -120", "end",
                                                      "text abc", "syscommand 61728", "ending", "not ending",
                                                      "cursor 1", "cursor 2", "icon 5 517", "icon 6 515"}));
        ::DestroyWindow(hwnd);
        EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
        EXPECT_EQ(g_alive, 1);  // the window does not delete an object it was given
    }
    EXPECT_EQ(g_alive, 0);
}

TEST_F(BoundWnd, WindowMadeByClassNameOwnsItsObject) {
    g_alive = 0;
    const HWND hwnd = ::CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                        ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(::SendMessageA(hwnd, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);  // its messages reach the object
    ::DestroyWindow(hwnd);
    EXPECT_EQ(g_alive, 0);
}

TEST_F(BoundWnd, AnObjectThatGoesFirstLeavesItsWindowToDefWindowProc) {
    CTestWnd* wnd = new CTestWnd;
    const RECT rect = {0, 0, 50, 50};
    const HWND hwnd = wnd->Create(kClassName, "", WS_POPUP, rect, nullptr, 0);
    ASSERT_NE(hwnd, nullptr);
    delete wnd;
    EXPECT_EQ(::SendMessageA(hwnd, WM_GETDLGCODE, 0, 0), 0);  // DefWindowProc's answer
    EXPECT_TRUE(::DestroyWindow(hwnd));
}

}  // namespace
