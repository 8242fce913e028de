#include "ui/WebBrowserHost.h"

#include <exdisp.h>
#include <mshtml.h>
#include <mshtmdid.h>
#include <oleauto.h>

#include <string>

#include "base/win32/WideText.h"

namespace {

const DISPID kNavigateId = 104;

// The window property that leads from the window a host was created in to
// the host.
const char kHostProperty[] = "Vantrel.BrowserHost";

// The message filter of the thread's dialog loops (CBrowserKeyFilter).
LRESULT CALLBACK FilterKeys(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX && TranslateBrowserKey(reinterpret_cast<MSG*>(lParam))) return TRUE;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// What the control may load and run for a page: images, but no script,
// Java, ActiveX control, behaviour, frame or client pull, and no dialog.
// Pages are cut from outside services and shown from local files, where a
// script would run with the rights of the local machine.
const LONG kDownloadControl = DLCTL_DLIMAGES | DLCTL_NO_SCRIPTS | DLCTL_NO_JAVA | DLCTL_NO_RUNACTIVEXCTLS |
                              DLCTL_NO_DLACTIVEXCTLS | DLCTL_NO_BEHAVIORS | DLCTL_NO_FRAMEDOWNLOAD |
                              DLCTL_NO_CLIENTPULL | DLCTL_SILENT;

}  // namespace

bool PlatformBrowserCanRender() {
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return !(ntdll && ::GetProcAddress(ntdll, "wine_get_version"));
}

CWebBrowserHost::CWebBrowserHost(HWND parent) : m_parent(parent) {}

bool TranslateBrowserKey(MSG* message) {
    if (!message || message->message < WM_KEYFIRST || message->message > WM_KEYLAST) return false;
    for (HWND window = message->hwnd; window; window = ::GetParent(window)) {
        if (auto* host = static_cast<CWebBrowserHost*>(::GetPropA(window, kHostProperty)))
            return host->TranslateKey(message);
    }
    return false;
}

CBrowserKeyFilter::CBrowserKeyFilter()
    : m_hook(::SetWindowsHookExA(WH_MSGFILTER, &FilterKeys, nullptr, ::GetCurrentThreadId())) {}

CBrowserKeyFilter::~CBrowserKeyFilter() = default;

bool CWebBrowserHost::TranslateKey(MSG* message) {
    scoped::ComPtr<IOleInPlaceActiveObject> active = m_active;
    // Active in place but not yet in its user interface, the control has
    // not named its active object: the object itself is one.
    if (!active) active = m_object.Query<IOleInPlaceActiveObject>(IID_IOleInPlaceActiveObject);
    return active && active->TranslateAccelerator(message) == S_OK;
}

CWebBrowserHost::~CWebBrowserHost() = default;

CWebBrowserHost* CWebBrowserHost::Create(HWND parent) {
    CWebBrowserHost* host = new CWebBrowserHost(parent);
    if (host->Activate()) return host;
    host->Destroy();
    return nullptr;
}

bool CWebBrowserHost::Activate() {
    if (FAILED(::CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                  m_object.ReceiveVoid())))
        return false;
    if (FAILED(m_object->SetClientSite(this))) return false;
    m_browser = m_object.Query<IWebBrowser2>(IID_IWebBrowser2);
    if (!m_browser) return false;
    m_browser->put_Silent(VARIANT_TRUE);  // no dialog of the control's own over the window
    RECT area = ClientRect();
    if (FAILED(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, m_parent, &area))) return false;
    if (!m_inPlace) return false;
    ::SetPropA(m_parent, kHostProperty, this);
    return true;
}

RECT CWebBrowserHost::ClientRect() const {
    RECT area = {};
    ::GetClientRect(m_parent, &area);
    return area;
}

HRESULT CWebBrowserHost::Navigate(const CString& address) {
    if (!m_browser) return E_UNEXPECTED;
    const std::wstring wide = codepage::AnsiToWide(address.c_str(), static_cast<size_t>(address.GetLength()));
    const scoped::Bstr url(wide.c_str(), static_cast<UINT>(wide.size()));
    if (!url) return E_OUTOFMEMORY;

    // The arguments stand last first: headers, post data, target frame and
    // flags as empty variants by reference, then the address.
    VARIANT empty[4];
    VARIANTARG arguments[5];
    for (int i = 0; i < 4; ++i) {
        ::VariantInit(&empty[i]);
        ::VariantInit(&arguments[i]);
        arguments[i].vt = VT_BYREF | VT_VARIANT;
        arguments[i].pvarVal = &empty[i];
    }
    ::VariantInit(&arguments[4]);
    arguments[4].vt = VT_BSTR;
    arguments[4].bstrVal = url.Get();
    DISPPARAMS parameters = {arguments, nullptr, 5, 0};
    const HRESULT result = m_browser->Invoke(kNavigateId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                                &parameters, nullptr, nullptr, nullptr);
    for (VARIANT& value : empty) ::VariantClear(&value);
    return result;
}

void CWebBrowserHost::Resize() {
    if (!m_inPlace) return;
    const RECT area = ClientRect();
    m_inPlace->SetObjectRects(&area, &area);
}

IWebBrowser2* CWebBrowserHost::Browser() const {
    return scoped::ComPtr<IWebBrowser2>(m_browser).Detach();
}

void CWebBrowserHost::SetMouseOver(bool over) {
    if (over == m_mouseOver) return;
    m_mouseOver = over;
    CallOnMarquees(over ? L"stop" : L"start");
}

void CWebBrowserHost::CallOnMarquees(const wchar_t* method) {
    // Through the document object, which works without script. A page that
    // has not loaded yet (or no document at all) has nothing to stop.
    if (!m_browser) return;
    scoped::ComPtr<IDispatch> documentDispatch;
    if (FAILED(m_browser->get_Document(documentDispatch.Receive())) || !documentDispatch) return;
    const scoped::ComPtr<IHTMLDocument2> document = documentDispatch.Query<IHTMLDocument2>(IID_IHTMLDocument2);
    if (!document) return;
    scoped::ComPtr<IHTMLElementCollection> all;
    if (FAILED(document->get_all(all.Receive())) || !all) return;
    const scoped::Bstr tagName(L"marquee");
    if (!tagName) return;
    VARIANT tag;
    ::VariantInit(&tag);
    tag.vt = VT_BSTR;
    tag.bstrVal = tagName.Get();  // still owned by tagName
    scoped::ComPtr<IDispatch> marqueesDispatch;
    if (FAILED(all->tags(tag, marqueesDispatch.Receive())) || !marqueesDispatch) return;
    const scoped::ComPtr<IHTMLElementCollection> marquees =
        marqueesDispatch.Query<IHTMLElementCollection>(IID_IHTMLElementCollection);
    if (!marquees) return;
    long count = 0;
    marquees->get_length(&count);
    for (long i = 0; i < count; ++i) {
        VARIANT index, unused;
        ::VariantInit(&index);
        ::VariantInit(&unused);
        index.vt = VT_I4;
        index.lVal = i;
        scoped::ComPtr<IDispatch> marquee;
        if (FAILED(marquees->item(index, unused, marquee.Receive())) || !marquee) continue;
        LPOLESTR name = const_cast<LPOLESTR>(method);
        DISPID id = DISPID_UNKNOWN;
        if (SUCCEEDED(marquee->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id))) {
            DISPPARAMS none = {nullptr, nullptr, 0, 0};
            marquee->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
        }
    }
}

HWND CWebBrowserHost::ControlWindow() const {
    HWND window = nullptr;
    if (m_inPlace) m_inPlace->GetWindow(&window);
    return window;
}

void CWebBrowserHost::Destroy() {
    if (::GetPropA(m_parent, kHostProperty) == this) ::RemovePropA(m_parent, kHostProperty);
    m_active.Reset();
    // The control lets go of the site's reference during the call.
    if (const scoped::ComPtr<IOleInPlaceObject> inPlace = m_inPlace) inPlace->InPlaceDeactivate();
    m_inPlace.Reset();
    m_browser.Reset();
    if (m_object) {
        m_object->Close(OLECLOSE_NOSAVE);
        m_object->SetClientSite(nullptr);
    }
    m_object.Reset();
    Release();
}

// IUnknown

STDMETHODIMP CWebBrowserHost::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
        *object = static_cast<IOleClientSite*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
        *object = static_cast<IOleInPlaceSite*>(this);
    } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
        *object = static_cast<IOleInPlaceFrame*>(this);
    } else if (iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CWebBrowserHost::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }

STDMETHODIMP_(ULONG) CWebBrowserHost::Release() {
    const LONG left = ::InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

// IOleClientSite: an embedded control with nothing to save and no document.

STDMETHODIMP CWebBrowserHost::SaveObject() { return E_NOTIMPL; }

STDMETHODIMP CWebBrowserHost::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserHost::GetContainer(IOleContainer** container) {
    if (container) *container = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP CWebBrowserHost::ShowObject() { return S_OK; }
STDMETHODIMP CWebBrowserHost::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserHost::RequestNewObjectLayout() { return E_NOTIMPL; }

// IOleWindow

STDMETHODIMP CWebBrowserHost::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = m_parent;
    return S_OK;
}

STDMETHODIMP CWebBrowserHost::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// IOleInPlaceSite: the control lives over the pane's whole client area.

STDMETHODIMP CWebBrowserHost::CanInPlaceActivate() { return S_OK; }

STDMETHODIMP CWebBrowserHost::OnInPlaceActivate() {
    if (m_inPlace) return S_OK;
    return m_object->QueryInterface(IID_IOleInPlaceObject, m_inPlace.ReceiveVoid());
}

STDMETHODIMP CWebBrowserHost::OnUIActivate() { return S_OK; }

STDMETHODIMP CWebBrowserHost::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) {
    if (!frame || !document || !position || !clip || !frameInfo) return E_POINTER;
    *frame = this;
    AddRef();
    *document = nullptr;
    *position = ClientRect();
    *clip = *position;
    frameInfo->fMDIApp = FALSE;
    frameInfo->hwndFrame = ::GetAncestor(m_parent, GA_ROOT);
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
}

STDMETHODIMP CWebBrowserHost::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserHost::OnUIDeactivate(BOOL) { return S_OK; }

STDMETHODIMP CWebBrowserHost::OnInPlaceDeactivate() {
    m_inPlace.Reset();
    return S_OK;
}

STDMETHODIMP CWebBrowserHost::DiscardUndoState() { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserHost::DeactivateAndUndo() { return E_NOTIMPL; }

STDMETHODIMP CWebBrowserHost::OnPosRectChange(LPCRECT position) {
    if (m_inPlace && position) m_inPlace->SetObjectRects(position, position);
    return S_OK;
}

// IOleInPlaceUIWindow and IOleInPlaceFrame: no toolbars, menus or status
// line to share with the control.

STDMETHODIMP CWebBrowserHost::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP CWebBrowserHost::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP CWebBrowserHost::SetBorderSpace(LPCBORDERWIDTHS widths) { return widths ? OLE_E_INVALIDRECT : S_OK; }
STDMETHODIMP CWebBrowserHost::SetActiveObject(IOleInPlaceActiveObject* active, LPCOLESTR) {
    if (active) active->AddRef();
    m_active = scoped::ComPtr<IOleInPlaceActiveObject>(active);
    return S_OK;
}
STDMETHODIMP CWebBrowserHost::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserHost::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP CWebBrowserHost::RemoveMenus(HMENU) { return E_NOTIMPL; }
STDMETHODIMP CWebBrowserHost::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP CWebBrowserHost::EnableModeless(BOOL) { return S_OK; }
STDMETHODIMP CWebBrowserHost::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

// IDispatch: only the download control is answered; every other ambient
// property keeps the control's default.

STDMETHODIMP CWebBrowserHost::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP CWebBrowserHost::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CWebBrowserHost::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

STDMETHODIMP CWebBrowserHost::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                     UINT*) {
    if (id != DISPID_AMBIENT_DLCONTROL || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (!result) return E_POINTER;
    ::VariantInit(result);
    result->vt = VT_I4;
    result->lVal = kDownloadControl;
    return S_OK;
}
