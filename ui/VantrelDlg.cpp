#include "ui/VantrelDlg.h"

#include <memory>

#include "base/File.h"
#include "base/UserDirectories.h"
#include "base/Messages.h"
#include "base/win32/ScopedHandles.h"
#include "news/NewsGrabber.h"
#include "news/SourcesLocation.h"
#include "res/resource.h"
#include "ui/AboutDlg.h"
#include "ui/SetDialog.h"
#include "ui/ViewButtons.h"
#include "wnd/Dpi.h"
#include "wnd/WinApp.h"

const char CVantrelDlg::kKeywordPrompt[] = "在这里输入您的新闻关键字";

namespace {

// Raised above the ticker pane, in this order, so that they frame it.
const int kTickerFrames[] = {IDC_TICKER_TOP, IDC_TICKER_RIGHT, IDC_TICKER_BOTTOM};

}  // namespace

const MessageEntry<CVantrelDlg> CVantrelDlg::kMessages[] = {
    SysCommandMessage<CVantrelDlg, &CVantrelDlg::OnSysCommand>(),
    OnEvent<CVantrelDlg>(WM_PAINT, &CVantrelDlg::OnPaint),
    ResultMessage<CVantrelDlg, &CVantrelDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
    OnCommandRange<CVantrelDlg>(IDC_REGION_FIRST, IDC_REGION_LAST, STN_CLICKED, &CVantrelDlg::OnRegionLabel),
    OnMessage<CVantrelDlg>(kRegionStepMessage, &CVantrelDlg::OnRegionStep),
    OnCommand<CVantrelDlg>(IDC_CITY_LIST, LBN_SELCHANGE, &CVantrelDlg::OnSelchangeCityList),
    OnCommand<CVantrelDlg>(IDC_KEYWORD, EN_SETFOCUS, &CVantrelDlg::OnSetfocusKeyword),
    OnCommand<CVantrelDlg>(IDC_SEARCH, BN_CLICKED, &CVantrelDlg::OnSearch),
    OnCommand<CVantrelDlg>(IDC_HEADLINE, BN_CLICKED, &CVantrelDlg::OnHeadline),
    OnCommandRange<CVantrelDlg>(IDC_PORTAL_SINA, IDC_PORTAL_NETEASE, STN_CLICKED, &CVantrelDlg::OnPortal),
    OnCommand<CVantrelDlg>(IDC_SETTINGS, BN_CLICKED, &CVantrelDlg::OnSettings),
    OnCommandRange<CVantrelDlg>(IDC_CAT_FIRST, IDC_CAT_LAST, BN_CLICKED, &CVantrelDlg::OnCategory),
    OnCommand<CVantrelDlg>(IDC_FEEDBACK, STN_CLICKED, &CVantrelDlg::OnFeedback),
    NotifyIconMessage<CVantrelDlg, &CVantrelDlg::OnTrayNotify>(WM_TRAYNOTIFY),
    OnCommand<CVantrelDlg>(IDM_TRAY_FEEDBACK, 0, &CVantrelDlg::OnFeedback),
    OnCommand<CVantrelDlg>(IDM_TRAY_SHOW, 0, &CVantrelDlg::OnTrayShow),
    OnEvent<CVantrelDlg>(WM_CLOSE, &CVantrelDlg::OnClose),
    OnEvent<CVantrelDlg>(WM_DESTROY, &CVantrelDlg::OnDestroy),
    OnEvent<CVantrelDlg>(kTaskEndedMessage, &CVantrelDlg::OnTaskEnded),
    TimerMessage<CVantrelDlg, &CVantrelDlg::OnTimer>(),
    SetCursorMessage<CVantrelDlg, &CVantrelDlg::OnSetCursor>(),
    EndSessionMessage<CVantrelDlg, &CVantrelDlg::OnEndSession>(),
    PointerMessage<CVantrelDlg, const RECT, &CVantrelDlg::OnDpiChanged>(WM_DPICHANGED),
    OnEvent<CVantrelDlg>(kPlaceLabelsMessage, &CVantrelDlg::PlaceRegionLabels),
};

CVantrelDlg::CVantrelDlg(CWnd* parent)
    : CDialog(IDD_VANTREL_DIALOG, parent),
      m_hIcon(::LoadIconA(ResourceModule(), MAKEINTRESOURCEA(IDR_MAINFRAME))) {}

bool CVantrelDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // A registered message has no fixed number for the table.
    if (OnTaskbarMessage(message)) return true;
    return DispatchMessageTable(*this, kMessages, message, wParam, lParam, result) ||
           CDialog::OnWndMsg(message, wParam, lParam, result);
}

void CVantrelDlg::DoDataExchange() {
    CDialog::DoDataExchange();
    BindControl(IDC_CITY_LIST, m_listCities);
    for (int i = 0; i < 4; ++i) BindControl(IDC_WEATHER1 + i, m_infoLines[i]);
    BindControl(IDC_AREACODE, m_areaCodeLine);
    BindControl(IDC_MAIN_PANE, m_viewMain);
    BindControl(IDC_TICKER_PANE, m_viewTicker);
    BindControl(IDC_KEYWORD, m_editKeyword);
    for (int i = 0; i < 4; ++i) BindControl(IDC_PORTAL_SINA + i, m_portalLabels[i]);
    BindControl(IDC_FEEDBACK, m_labelFeedback);
    BindControl(IDC_MAP, m_map);
    BindRegionLabels();
}

BOOL CVantrelDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (const HMENU systemMenu = GetSystemMenu(FALSE)) {
        char text[256] = {};
        if (::LoadStringA(ResourceModule(), IDS_ABOUTBOX, text, sizeof text) > 0 && text[0] != '\0') {
            ::AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, text);
        }
    }

    m_dpi = dpi::OfWindow(m_hWnd);
    SetWindowIcons();

    m_editKeyword.SetWindowText(kKeywordPrompt);

    m_strOutputDir = DefaultOutputDirectory();
    // The first start stores the default news count.
    EnsureStoredNewsCount();
    m_sources = std::make_shared<SourcesStore>(DefaultSourcesPath());
    m_cache = std::make_shared<FeedCache>(UserCacheDirectory());

    ExtractRegionFile();
    SetButtonIcons();
    RaiseTickerFrames();
    KeepRegionLabelBoxes();

    CreateBusySign();

    // The output directory does not change from here on; each view gets its
    // own copy of it.
    StartViews();
    return TRUE;
}

void CVantrelDlg::RaiseTickerFrames() {
    for (int id : kTickerFrames) ::SetWindowPos(GetDlgItem(id), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CVantrelDlg::OnSysCommand(UINT command) {
    if (command == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        RequestDefault();
    }
}

void CVantrelDlg::OnPaint() {
    if (!IsIconic()) {
        RequestDefault();
        return;
    }
    const scoped::PaintDC paint(m_hWnd);
    const HDC dc = paint.Get();
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const int iconWidth = ::GetSystemMetrics(SM_CXICON);
    const int iconHeight = ::GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(&client);
    const int x = (client.right - client.left - iconWidth + 1) / 2;
    const int y = (client.bottom - client.top - iconHeight + 1) / 2;
    ::DrawIcon(dc, x, y, m_hIcon);
}

LRESULT CVantrelDlg::OnQueryDragIcon() { return reinterpret_cast<LRESULT>(m_hIcon); }

void CVantrelDlg::OnSetfocusKeyword() {
    // Whatever the edit holds: the prompt goes at the first visit, and so
    // does an earlier keyword at every later one.
    m_editKeyword.SetWindowText("");
}

void CVantrelDlg::OnSettings() {
    CSetDialog dialog;
    const INT_PTR result = dialog.DoModal();
    if (result == -1) {
        Tell("Dialog box could not be created!");
    } else if (result == IDOK) {
        // A list box takes its sort style only when it is created: the city
        // list keeps the order of the region list file.
        const HWND list = m_listCities.GetSafeHwnd();
        ::SetWindowLongPtrA(list, GWL_STYLE, ::GetWindowLongPtrA(list, GWL_STYLE) | LBS_SORT);
        // The dialog has stored the count; every view reads it as it starts.
        m_listCities.Invalidate(TRUE);
    }
}

void CVantrelDlg::OnOK() {
    // The dialog manager sends this for Enter wherever no default button
    // took it.
    const HWND focus = ::GetFocus();
    if (!focus || ::GetParent(focus) != m_hWnd) return;  // the panes take their own keys
    const int id = ::GetDlgCtrlID(focus);
    char className[16] = {};
    ::GetClassNameA(focus, className, sizeof className);
    if (focus == m_editKeyword.GetSafeHwnd()) {
        OnSearch();
    } else if (focus == m_listCities.GetSafeHwnd()) {
        OnSelchangeCityList();
    } else if (::lstrcmpiA(className, "Button") == 0) {
        ::SendMessageA(focus, BM_CLICK, 0, 0);
    } else if (::lstrcmpiA(className, "Static") == 0 && (::GetWindowLongPtrA(focus, GWL_STYLE) & SS_NOTIFY)) {
        SendMessage(WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(focus));
    }
}

void CVantrelDlg::OnEndSession(bool ending) {
    // The session ends: the program ends now, a download abandoned.
    if (ending) {
        m_runner.Stop();
        EndDialog(IDCANCEL);
    }
}

void CVantrelDlg::OnDestroy() {
    // First: from here on no view is finished.
    m_runner.Stop();
    RemoveTrayIcon();
    RequestDefault();
}
