// The platform WebBrowser control in a minimal OLE container of our own:
// client site, in-place site, frame and the ambient properties, nothing more.
// A pane uses it where the control can render a page; elsewhere the built-in
// HTML view.
#pragma once

#include "wnd/Win32.h"

#include <ole2.h>

#include "base/String.h"
#include "base/win32/ScopedHandles.h"

struct IWebBrowser2;

// Whether the platform control can show a page here. Wine hosts the control
// but, without its separately installed engine, shows nothing and offers a
// download dialog instead.
bool PlatformBrowserCanRender();

// Hands a key message meant for a window inside a hosted control (the
// control's own windows, or the window the host was created in) to that
// control's IOleInPlaceActiveObject::TranslateAccelerator, as a container's
// message loop must, so that the control's Tab, Enter and shortcut keys
// work in a dialog. True when the control took it; the message is then not
// to be dispatched.
bool TranslateBrowserKey(MSG* message);

// While it lives, the dialog message loops of the calling thread hand key
// messages to TranslateBrowserKey before the dialog manager sees them (a
// message filter hook: the program's main window is a modal dialog, whose
// loop is the system's).
class CBrowserKeyFilter {
public:
    CBrowserKeyFilter();
    ~CBrowserKeyFilter();
    CBrowserKeyFilter(const CBrowserKeyFilter&) = delete;
    CBrowserKeyFilter& operator=(const CBrowserKeyFilter&) = delete;

    bool IsInstalled() const { return static_cast<bool>(m_hook); }

private:
    scoped::Hook m_hook;
};

class CWebBrowserHost final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame, public IDispatch {
public:
    // Creates the control in place over the whole client area of parent.
    // Returns null when the control cannot be created or activated. The
    // calling thread must have initialised OLE.
    static CWebBrowserHost* Create(HWND parent);

    // The automation method "Navigate" (dispatch id 104): the address from
    // the ANSI code page, the four optional arguments as empty variants by
    // reference. Returns as soon as the control has accepted the request.
    HRESULT Navigate(const CString& address);

    // Fits the control to the parent's client area.
    void Resize();

    // Tells the host whether the mouse is over the control. Pages run no
    // script here, so the host itself stops the page's marquees while the
    // mouse is over them and starts them again when it leaves, as the ticker
    // page asks with its mouse handlers.
    void SetMouseOver(bool over);

    // Deactivates and closes the control and drops the pane's reference.
    // The object is gone afterwards.
    void Destroy();

    // The control's automation object, with a reference for the caller.
    IWebBrowser2* Browser() const;

    // The control's own window, once it is active in place.
    HWND ControlWindow() const;

    // A key message for the control (see TranslateBrowserKey): true when
    // its active object took it.
    bool TranslateKey(MSG* message);

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IOleClientSite
    STDMETHODIMP SaveObject() override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
    STDMETHODIMP GetContainer(IOleContainer** container) override;
    STDMETHODIMP ShowObject() override;
    STDMETHODIMP OnShowWindow(BOOL show) override;
    STDMETHODIMP RequestNewObjectLayout() override;

    // IOleWindow, shared by the in-place site and the frame
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enter) override;

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override;
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override;
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) override;
    STDMETHODIMP Scroll(SIZE extent) override;
    STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override;
    STDMETHODIMP DeactivateAndUndo() override;
    STDMETHODIMP OnPosRectChange(LPCRECT position) override;

    // IOleInPlaceUIWindow
    STDMETHODIMP GetBorder(LPRECT border) override;
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR name) override;

    // IOleInPlaceFrame
    STDMETHODIMP InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
    STDMETHODIMP SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
    STDMETHODIMP RemoveMenus(HMENU shared) override;
    STDMETHODIMP SetStatusText(LPCOLESTR text) override;
    STDMETHODIMP EnableModeless(BOOL enable) override;
    STDMETHODIMP TranslateAccelerator(LPMSG message, WORD id) override;

    // IDispatch: the ambient properties the control asks its site for
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

private:
    explicit CWebBrowserHost(HWND parent);
    ~CWebBrowserHost();
    CWebBrowserHost(const CWebBrowserHost&) = delete;
    CWebBrowserHost& operator=(const CWebBrowserHost&) = delete;

    bool Activate();
    RECT ClientRect() const;
    void CallOnMarquees(const wchar_t* method);

    LONG m_references = 1;  // the pane's
    HWND m_parent;
    scoped::ComPtr<IOleObject> m_object;
    scoped::ComPtr<IOleInPlaceObject> m_inPlace;
    scoped::ComPtr<IWebBrowser2> m_browser;  // also the automation object Navigate calls
    // Given by the control when it becomes active in its user interface.
    scoped::ComPtr<IOleInPlaceActiveObject> m_active;
    bool m_mouseOver = false;
};
