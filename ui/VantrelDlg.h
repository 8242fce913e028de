// CVantrelDlg: the main window (template 102). It owns the output directory,
// the task runner with the state that lives between its views, and the queue
// of messages for the user; it sets its controls up, queues the start-up
// pages and routes every user command to its view.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "base/DpiScale.h"
#include "base/TaskRunner.h"
#include "base/win32/ScopedHandles.h"
#include "news/FeedCache.h"
#include "news/SourcesStore.h"
#include "news/View.h"
#include "ui/DisplayControls.h"
#include "ui/DrawStatic.h"
#include "ui/MapPicture.h"
#include "ui/NewsHtmlView.h"
#include "ui/WebBrowserHost.h"
#include "wnd/Controls.h"
#include "wnd/Dialog.h"
#include "wnd/MessageCrackers.h"

// Posted to the window by the task runner's thread: views have ended.
const UINT kTaskEndedMessage = WM_APP + 2;
// Posted by the window to itself once a move to a screen of another DPI has
// resized its controls: the region labels go onto the map again.
const UINT kPlaceLabelsMessage = WM_APP + 3;

class CVantrelDlg : public CDialog, public MessageCrackers<CVantrelDlg> {
public:
    explicit CVantrelDlg(CWnd* parent = nullptr);
    ~CVantrelDlg() override = default;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // Enter acts on the focused control and never ends the program.
    void OnOK() override;

private:
    // Window (VantrelDlg.cpp)
    void OnSysCommand(UINT command);
    void OnPaint();
    LRESULT OnQueryDragIcon();
    void OnSetfocusKeyword();
    void OnSettings();
    void OnDestroy();
    void OnEndSession(bool ending);
    void RaiseTickerFrames();

    // At the screen's DPI (WindowScale.cpp)
    void SetWindowIcons();
    void SetButtonIcon(int buttonId, int iconId);
    // The settings button's, then the categories' in their table's order.
    void SetButtonIcons();
    // Where the labels lie on the map picture, in the picture's pixels.
    void KeepRegionLabelBoxes();
    void PlaceRegionLabels();
    void OnDpiChanged(const RECT* suggested);

    // Notification icon and its menu (TrayIcon.cpp)
    void OnClose();
    void HideToTray();
    // 1 for another icon's message.
    LRESULT OnTrayNotify(UINT iconId, UINT mouseMessage);
    void OpenTrayMenu();
    void OnTrayShow();
    void OnFeedback();
    void AddTrayIcon();
    void RemoveTrayIcon();
    // True for the shell's taskbar-created broadcast.
    bool OnTaskbarMessage(UINT message);

    // Regions (RegionLabels.cpp)
    void ExtractRegionFile();
    void BindRegionLabels();
    void OnRegionLabel(UINT id);
    // An arrow key on a region label: the focus goes to the nearest region
    // that way.
    LRESULT OnRegionStep(WPARAM key, LPARAM label);
    // The map's one tab stop goes to this label.
    void MakeRegionTabStop(HWND label);

    // Views: the start-up pages and the commands (NewsCommands.cpp)
    enum class Pane { Main, Ticker };
    using ViewFunction = std::function<ViewResult(const ViewContext&)>;
    void StartViews();
    void RefreshSourcesNow();
    void OnTimer(UINT_PTR id);
    void OnSelchangeCityList();
    void OnSearch();
    void OnHeadline();
    void OnCategory(UINT id);
    void OnPortal(UINT id);
    void RunView(ViewFunction view, Pane pane, TaskOptions options);
    void FinishView(const ViewResult& result, Pane pane, unsigned serial);
    void OnTaskEnded();
    // Shows text in a message box owned by the window, after the ones still
    // open or waiting: one box at a time, first in, first out.
    void Tell(const CString& text);
    void Tell(const std::vector<CString>& texts);

    // While a command runs (BusySign.cpp)
    void CreateBusySign();
    void ShowBusy(bool busy);
    BOOL OnSetCursor(UINT hitTest);

    static const MessageEntry<CVantrelDlg> kMessages[];
    // Shown in the keyword edit until it first gains the focus.
    static const char kKeywordPrompt[];

    struct RegionLabel {
        UINT id;
        const char* key;  // the region key the city list is filled with
        CDrawStatic CVantrelDlg::*label;
    };
    static const RegionLabel kRegionLabels[];

    HICON m_hIcon;
    // Keys for a pane's platform browser reach it before the dialog manager.
    CBrowserKeyFilter m_browserKeys;
    int m_dpi = 96;
    scoped::Icon m_bigIcon;
    scoped::Icon m_smallIcon;
    std::vector<scoped::Icon> m_buttonIcons;  // those the buttons show
    CMapPicture m_map;
    std::vector<dpi::Box> m_labelBoxes;  // in kRegionLabels' order
    CCityListBox m_listCities;
    CTaskRunner m_runner;
    // Read and written by the views, one at a time on the runner's thread.
    std::shared_ptr<ViewState> m_viewState = std::make_shared<ViewState>();
    unsigned m_viewSerial = 0;
    // The last click's view; a main pane's view queued before it shows no
    // page there.
    unsigned m_latestMainClick = 0;
    // Today's sources and their cache, used by the views on the runner's
    // thread.
    std::shared_ptr<SourcesStore> m_sources;
    std::shared_ptr<FeedCache> m_cache;
    DWORD m_lastRefresh = 0;
    std::deque<CString> m_messages;
    bool m_bTelling = false;
    // "正在下载…" in the main pane's corner while a command runs.
    CWnd m_busySign;
    CNewsHtmlView m_viewMain;
    CNewsHtmlView m_viewTicker;
    CEdit m_editKeyword;
    // The portal labels (1054 to 1057) and the feedback link.
    CLinkLabel m_portalLabels[4];
    CLinkLabel m_labelFeedback;
    CDrawStatic m_labelXinjiang;   // 1005
    CDrawStatic m_labelNeimenggu;  // 1004
    CDrawStatic m_labelSichuan;    // 1003
    // Weather lines 1 to 4 (1047 to 1050) and the area-code line (1051).
    CStatic m_infoLines[4];
    CStatic m_areaCodeLine;
    CDrawStatic m_labelXizang;
    CDrawStatic m_labelQinghai;
    CDrawStatic m_labelYunnan;
    CDrawStatic m_labelNingxia;
    CDrawStatic m_labelGansu;
    CDrawStatic m_labelChongqing;
    CDrawStatic m_labelGuizhou;
    CDrawStatic m_labelGuangxi;
    CDrawStatic m_labelShanxi;
    CDrawStatic m_labelShaanxi;
    CDrawStatic m_labelHubei;
    CDrawStatic m_labelHunan;
    CDrawStatic m_labelGuangdong;
    CDrawStatic m_labelXianggang;
    CDrawStatic m_labelAomen;
    CDrawStatic m_labelHainan;
    CDrawStatic m_labelJiangxi;
    CDrawStatic m_labelAnhui;
    CDrawStatic m_labelHebei;
    CDrawStatic m_labelHenan;
    CDrawStatic m_labelShandong;
    CDrawStatic m_labelJiangsu;
    CDrawStatic m_labelBeijing;
    CDrawStatic m_labelTianjin;
    CDrawStatic m_labelShanghai;
    CDrawStatic m_labelFujian;
    CDrawStatic m_labelHeilongjiang;
    CDrawStatic m_labelJilin;
    CDrawStatic m_labelLiaoning;
    CDrawStatic m_labelTaiwan;
    CDrawStatic m_labelZhejiang;
    // The Windows directory followed by "\\system32\\"; set once in
    // OnInitDialog, before the first view is queued.
    CString m_strOutputDir;
    // Whether the notification icon has been added: it stays from the first
    // close until the window is destroyed, and a restarted shell gets it again.
    bool m_bTrayIcon = false;
};
