// The main window at its screen's DPI: the icons at the size the DPI wants,
// and the move to a screen of another DPI.

#include "base/DpiScale.h"
#include "res/resource.h"
#include "ui/VantrelDlg.h"
#include "ui/ViewButtons.h"
#include "wnd/Dpi.h"
#include "wnd/WinApp.h"

namespace {

// The category buttons' pictures are 32 pixels at 96 DPI.
const int kButtonIconSize = 32;

HICON LoadIconSized(int id, int size) {
    return static_cast<HICON>(
        ::LoadImageA(ResourceModule(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

}  // namespace

void CVantrelDlg::SetWindowIcons() {
    m_bigIcon.Reset(LoadIconSized(IDR_MAINFRAME, dpi::SystemMetric(SM_CXICON, m_dpi)));
    m_smallIcon.Reset(LoadIconSized(IDR_MAINFRAME, dpi::SystemMetric(SM_CXSMICON, m_dpi)));
    SetIcon(m_bigIcon ? m_bigIcon.Get() : m_hIcon, TRUE);
    SetIcon(m_smallIcon ? m_smallIcon.Get() : m_hIcon, FALSE);
}

void CVantrelDlg::SetButtonIcon(int buttonId, int iconId) {
    scoped::Icon icon(LoadIconSized(iconId, dpi::FromDesign(kButtonIconSize, m_dpi)));
    ::SendMessageA(GetDlgItem(buttonId), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon.Get()));
    // The button draws the icon it holds: the one it had goes after the new one is set.
    m_buttonIcons.push_back(std::move(icon));
}

void CVantrelDlg::SetButtonIcons() {
    std::vector<scoped::Icon> old;
    old.swap(m_buttonIcons);
    SetButtonIcon(IDC_SETTINGS, IDI_SETTINGS);
    for (const CategoryButton& category : kCategoryButtons) SetButtonIcon(category.button, category.icon);
}

void CVantrelDlg::OnDpiChanged(const RECT* suggested) {
    // The system scales a dialog's controls and fonts itself (per monitor,
    // version 2); the window takes the size it suggests.
    RequestDefault();
    m_dpi = dpi::OfWindow(m_hWnd);
    if (suggested)
        ::SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceRegionLabels();
    PostMessage(kPlaceLabelsMessage);
    SetWindowIcons();
    SetButtonIcons();
    m_map.Invalidate(FALSE);
}
