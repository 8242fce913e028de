// The platform WebBrowser control in our container, under Wine: Wine hosts
// the control and accepts its calls (it only cannot render without its
// engine), which is enough to check the container's side of the contract.
#include <gtest/gtest.h>

#include <exdisp.h>
#include <mshtmdid.h>
#include <olectl.h>

#include <string>
#include <vector>

#include "base/win32/ScopedHandles.h"
#include "ui/WebBrowserHost.h"

namespace {

class BrowserHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = ::DefWindowProcA;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "BrowserHostTestParent";
        ::RegisterClassA(&windowClass);
        m_parent = ::CreateWindowExA(0, "BrowserHostTestParent", "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                     400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(m_parent, nullptr);
    }

    void TearDown() override {
        if (m_parent) ::DestroyWindow(m_parent);
        ::OleUninitialize();
    }

    static void Pump() {
        MSG message;
        for (int i = 0; i < 50 && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }

    HWND m_parent = nullptr;
};

TEST_F(BrowserHost, WineIsNotAPlaceToRenderWithThePlatformControl) {
    // The panes rely on this to choose the built-in view under Wine.
    EXPECT_FALSE(PlatformBrowserCanRender());
}

TEST_F(BrowserHost, ControlIsActiveInPlaceOverTheParentAndFollowsItsSize) {
    CWebBrowserHost* host = CWebBrowserHost::Create(m_parent);
    ASSERT_NE(host, nullptr);
    const HWND control = host->ControlWindow();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(::GetAncestor(control, GA_PARENT), m_parent);

    ::SetWindowPos(m_parent, nullptr, 0, 0, 500, 420, SWP_NOMOVE | SWP_NOZORDER);
    host->Resize();
    RECT parentArea, controlArea;
    ::GetClientRect(m_parent, &parentArea);
    ::GetClientRect(control, &controlArea);
    EXPECT_EQ(controlArea.right - controlArea.left, parentArea.right - parentArea.left);
    EXPECT_EQ(controlArea.bottom - controlArea.top, parentArea.bottom - parentArea.top);

    host->Destroy();
    Pump();
    EXPECT_FALSE(::IsWindow(control));
}

std::wstring LocationOf(CWebBrowserHost* host) {
    const scoped::ComPtr<IWebBrowser2> browser(host->Browser());
    if (!browser) return L"(no browser)";
    scoped::Bstr location;
    return browser->get_LocationURL(location.Receive()) == S_OK && location ? location.Get() : L"(none)";
}

TEST_F(BrowserHost, NavigateHandsThePlainAnsiPathToTheControl) {
    char directory[MAX_PATH];
    ASSERT_GT(::GetTempPathA(MAX_PATH, directory), 0u);
    const CString path = CString(directory) + "\xD0\xC2\xCE\xC5.html";  // 新闻.html in GBK
    {
        const scoped::KernelHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        DWORD written = 0;
        ::WriteFile(file.Get(), "<p>x</p>", 8, &written, nullptr);
    }

    CWebBrowserHost* host = CWebBrowserHost::Create(m_parent);
    ASSERT_NE(host, nullptr);
    // A wrong dispatch id or calling kind is refused by the control.
    EXPECT_EQ(host->Navigate("about:blank"), S_OK);
    Pump();
    EXPECT_EQ(LocationOf(host), L"about:blank");
    EXPECT_EQ(host->Navigate(path), S_OK);
    Pump();
    const std::wstring location = LocationOf(host);
    EXPECT_NE(location.find(L"\u65B0\u95FB.html"), std::wstring::npos) << "the name came through the code page";
    // Without an HTML engine there is no document whose marquees could stop.
    host->SetMouseOver(true);
    host->SetMouseOver(false);
    EXPECT_EQ(LocationOf(host), location);
    host->Destroy();
    ::DeleteFileA(path.c_str());
}

TEST_F(BrowserHost, ControlIsSilentAndItsSiteForbidsScriptsAndControls) {
    CWebBrowserHost* host = CWebBrowserHost::Create(m_parent);
    ASSERT_NE(host, nullptr);
    const scoped::ComPtr<IWebBrowser2> browser(host->Browser());
    ASSERT_TRUE(browser);
    VARIANT_BOOL silent = VARIANT_FALSE;
    EXPECT_EQ(browser->get_Silent(&silent), S_OK);
    EXPECT_EQ(silent, VARIANT_TRUE);

    // The site as the control holds it, asked as its HTML engine asks.
    scoped::ComPtr<IOleObject> object;
    ASSERT_EQ(browser->QueryInterface(IID_IOleObject, object.ReceiveVoid()), S_OK);
    scoped::ComPtr<IOleClientSite> site;
    ASSERT_EQ(object->GetClientSite(site.Receive()), S_OK);
    ASSERT_TRUE(site);
    scoped::ComPtr<IDispatch> ambient;
    ASSERT_EQ(site->QueryInterface(IID_IDispatch, ambient.ReceiveVoid()), S_OK);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT value;
    ::VariantInit(&value);
    ASSERT_EQ(ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                              &value, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(value.vt, VT_I4);
    const LONG forbidden = DLCTL_NO_SCRIPTS | DLCTL_NO_JAVA | DLCTL_NO_RUNACTIVEXCTLS | DLCTL_NO_DLACTIVEXCTLS;
    EXPECT_EQ(value.lVal & forbidden, forbidden);
    EXPECT_TRUE(value.lVal & DLCTL_DLIMAGES);
    // Other ambient properties keep the control's defaults.
    EXPECT_EQ(ambient->Invoke(DISPID_AMBIENT_USERMODE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                              &value, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    ambient.Reset();
    site.Reset();
    object.Reset();
    host->Destroy();
}

// The control's active object as a fake that records the keys it is
// offered and takes Tab only.
class FakeActiveObject : public IOleInPlaceActiveObject {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceActiveObject) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }  // on the stack
    STDMETHODIMP GetWindow(HWND* window) override {
        *window = nullptr;
        return E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(LPMSG message) override {
        offered.push_back(static_cast<UINT>(message->wParam));
        return message->wParam == VK_TAB ? S_OK : S_FALSE;
    }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }

    ULONG references = 1;
    std::vector<UINT> offered;
};

MSG KeyFor(HWND window, UINT message, UINT key) {
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = key;
    msg.lParam = 1;
    return msg;
}

// The container's side of the keyboard: keys for the control's windows
// reach its active object, those of other windows and other messages do not.
TEST_F(BrowserHost, KeysForTheControlReachItsActiveObject) {
    CWebBrowserHost* host = CWebBrowserHost::Create(m_parent);
    ASSERT_NE(host, nullptr);
    FakeActiveObject active;
    ASSERT_EQ(host->SetActiveObject(&active, nullptr), S_OK);
    const HWND control = host->ControlWindow();
    ASSERT_NE(control, nullptr);
    const HWND inner = ::GetWindow(control, GW_CHILD);  // the document's window, where there is one
    const HWND other = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);

    const struct {
        HWND window;
        UINT message;
        UINT key;
        bool reaches;
        bool taken;
    } cases[] = {
        {control, WM_KEYDOWN, VK_TAB, true, true},
        {control, WM_KEYDOWN, VK_RETURN, true, false},  // offered, not taken: the dialog has it
        {m_parent, WM_KEYUP, VK_TAB, true, true},
        {inner ? inner : control, WM_CHAR, 'a', true, false},
        {control, WM_MOUSEMOVE, 0, false, false},
        {other, WM_KEYDOWN, VK_TAB, false, false},
    };
    for (const auto& c : cases) {
        active.offered.clear();
        MSG msg = KeyFor(c.window, c.message, c.key);
        EXPECT_EQ(TranslateBrowserKey(&msg), c.taken) << c.message << " " << c.key;
        EXPECT_EQ(active.offered, c.reaches ? std::vector<UINT>{c.key} : std::vector<UINT>{}) << c.message;
    }
    ::DestroyWindow(other);
    host->SetActiveObject(nullptr, nullptr);
    EXPECT_EQ(active.references, 1u) << "the host keeps no reference to an object it was told to drop";
    host->Destroy();
    MSG gone = KeyFor(m_parent, WM_KEYDOWN, VK_TAB);
    EXPECT_FALSE(TranslateBrowserKey(&gone)) << "a destroyed host is not asked";
}

// The program's main window is a modal dialog whose message loop is the
// system's: the filter gets a key into the control before the dialog
// manager, which would take Tab for itself.
TEST_F(BrowserHost, DialogLoopsHandKeysToTheControlWhileTheFilterLives) {
    CWebBrowserHost* host = CWebBrowserHost::Create(m_parent);
    ASSERT_NE(host, nullptr);
    FakeActiveObject active;
    host->SetActiveObject(&active, nullptr);
    MSG tab = KeyFor(host->ControlWindow(), WM_KEYDOWN, VK_TAB);
    {
        CBrowserKeyFilter filter;
        ASSERT_TRUE(filter.IsInstalled());
        EXPECT_TRUE(::IsDialogMessageA(m_parent, &tab));
        EXPECT_EQ(active.offered, std::vector<UINT>{VK_TAB});
    }
    active.offered.clear();
    ::IsDialogMessageA(m_parent, &tab);
    EXPECT_TRUE(active.offered.empty()) << "the filter is gone with its object";
    host->SetActiveObject(nullptr, nullptr);
    host->Destroy();
}

TEST_F(BrowserHost, CreationFailsCleanlyWithoutOle) {
    ::OleUninitialize();
    EXPECT_EQ(CWebBrowserHost::Create(m_parent), nullptr);
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
}

}  // namespace
