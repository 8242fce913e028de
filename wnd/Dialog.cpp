#include "wnd/Dialog.h"

#include <algorithm>

#include "wnd/WinApp.h"

const MessageEntry<CDialog> CDialog::kMessages[] = {
    // Pointers to the virtual handlers: a derived dialog's own OnOK runs.
    OnCommand<CDialog>(IDOK, BN_CLICKED, &CDialog::OnOK),
    OnCommand<CDialog>(IDCANCEL, BN_CLICKED, &CDialog::OnCancel),
};

INT_PTR CDialog::DoModal() {
    HWND parent = m_parent ? m_parent->GetSafeHwnd() : nullptr;
    // Without a parent the dialog is owned by the application's main window,
    // which it disables while it runs.
    if (!m_parent) {
        const CWinApp* app = CWinApp::Instance();
        const CWnd* mainWnd = app ? app->m_pMainWnd : nullptr;
        if (mainWnd && mainWnd != this && ::IsWindow(mainWnd->GetSafeHwnd())) parent = mainWnd->GetSafeHwnd();
    }
    const INT_PTR result = ::DialogBoxParamA(ResourceModule(), MAKEINTRESOURCEA(m_templateId), parent,
                                             &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    m_hWnd = nullptr;
    return result;
}

BOOL CDialog::OnInitDialog() {
    DoDataExchange();
    return TRUE;
}

bool CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result);
}

void CDialog::BindControl(int id, CWnd& control) {
    const HWND hwnd = GetDlgItem(id);
    if (control.WantsOwnMessages())
        control.SubclassWindow(hwnd);
    else
        control.Attach(hwnd);
}

namespace {

// Centres a dialog over its owner, or in the work area when it has no
// visible owner, keeping it inside the work area.
void CenterDialog(HWND hwnd) {
    RECT area;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT over = area;
    const HWND owner = ::GetWindow(hwnd, GW_OWNER);
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &over);
    RECT window;
    ::GetWindowRect(hwnd, &window);
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    LONG x = (over.left + over.right - width) / 2;
    LONG y = (over.top + over.bottom - height) / 2;
    x = std::max(area.left, std::min(x, area.right - width));
    y = std::max(area.top, std::min(y, area.bottom - height));
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        CDialog* dialog = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
        dialog->m_hWnd = hwnd;
        RECT before;
        ::GetWindowRect(hwnd, &before);
        const BOOL result = dialog->OnInitDialog();
        // A dialog that its initialisation did not place is centred, as the
        // framework the templates were made for did.
        RECT after;
        ::GetWindowRect(hwnd, &after);
        if (::EqualRect(&before, &after) && !(::GetWindowLongPtrA(hwnd, GWL_STYLE) & (DS_ABSALIGN | DS_CENTER)))
            CenterDialog(hwnd);
        return result;
    }
    CDialog* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
    if (!dialog) return FALSE;  // messages before WM_INITDIALOG
    LRESULT result = 0;
    const bool wantsDefault = dialog->RouteMessage(message, wParam, lParam, result);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(hwnd, DWLP_USER, 0);
        dialog->m_hWnd = nullptr;
    }
    if (wantsDefault) return FALSE;
    switch (message) {
        // These return their result directly from a dialog procedure.
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
            return static_cast<INT_PTR>(result);
        default:
            ::SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(result));
            return TRUE;
    }
}
