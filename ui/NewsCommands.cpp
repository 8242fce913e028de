// The commands that build a page file and show it in the main pane. Each
// downloads and builds on the command thread (CommandRunner.h); the window
// keeps answering, shows the wait cursor and the busy sign, and finishes the
// command: the lines it recorded, then the main pane.
#include "base/Messages.h"
#include "res/resource.h"
#include "ui/VantrelDlg.h"
#include "wnd/WaitCursor.h"

void CVantrelDlg::NavigateMainPane(const char* fileName) { m_viewMain.Navigate(m_strOutputDir + fileName); }

void CVantrelDlg::RunCommand(CommandWork work, const char* pageFile) {
    if (m_runner.Started()) {
        m_runner.Submit(std::move(work), pageFile);
        ShowBusy(true);
        return;
    }
    // Without a command thread the window does the work itself, as it waits.
    CWaitCursor wait;
    CommandResult result;
    result.pageFile = pageFile;
    work(m_grabber, result);
    FinishCommand(result, true);
}

void CVantrelDlg::FinishCommand(const CommandResult& result, bool latest) {
    for (int i = 0; i < 5; ++i)
        if (result.lines[i].Written()) m_infoLines[i].SetWindowText(result.lines[i].Text());
    // An earlier command's page never replaces a later one's.
    if (latest) NavigateMainPane(result.pageFile);
}

void CVantrelDlg::OnCommandEnded() {
    for (const CommandResult& result : m_runner.TakeFinished()) FinishCommand(result, m_runner.IsLatest(result.serial));
    if (!m_runner.Busy()) ShowBusy(false);
}

void CVantrelDlg::OnCommandMessageBox(CCommandRunner::MessageRequest* request) {
    m_runner.ShowRequestedMessage(request);
}

void CVantrelDlg::OnSelchangeCityList() {
    const int index = m_listCities.GetCurSel();
    if (index == LB_ERR) return;
    // Byte for byte as the list holds it; each lookup gets its own copy.
    const CString city = m_listCities.GetText(index);
    RunCommand(
        [city](CNewsGrabber& grabber, CommandResult& result) {
            grabber.SearchNews(city);
            grabber.LookupWeather(city, &result.lines[0], &result.lines[1], &result.lines[2], &result.lines[3]);
            grabber.LookupAreaCode(city, &result.lines[4]);
        },
        kSearchFile);
}

void CVantrelDlg::OnSearch() {
    const CString keyword = m_editKeyword.GetWindowText();
    // Byte for byte: blanks count, and a keyword of blanks is searched for.
    if (keyword == kKeywordPrompt || keyword.IsEmpty()) {
        ShowMessage("请输入关键字");
        return;
    }
    RunCommand([keyword](CNewsGrabber& grabber, CommandResult&) { grabber.SearchNews(keyword); }, kSearchFile);
}

void CVantrelDlg::OnHeadline() {
    RunCommand([](CNewsGrabber& grabber, CommandResult&) { grabber.BuildHeadlinePage(); }, kHeadlineFile);
}

void CVantrelDlg::OnCategory(UINT id) {
    const CategoryRow* category = FindCategoryByButton(static_cast<int>(id));
    if (!category) return;
    RunCommand([category](CNewsGrabber& grabber, CommandResult&) { grabber.BuildCategoryPage(*category); },
               kHeadlineFile);
}

void CVantrelDlg::OnPortal(UINT id) {
    const PortalRow* portal = FindPortalByButton(static_cast<int>(id));
    if (!portal) return;
    const Portal which = portal->portal;
    RunCommand([which](CNewsGrabber& grabber, CommandResult&) { grabber.BuildPortalPage(which); }, kHeadlineFile);
}
