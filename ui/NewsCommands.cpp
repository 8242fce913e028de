// The commands that build a page file and show it in the main pane. Each
// runs to its end on the user-interface thread; the window waits, with the
// wait cursor, while the grabber downloads.
#include "base/Messages.h"
#include "res/resource.h"
#include "ui/VantrelDlg.h"
#include "wnd/WaitCursor.h"

namespace {

struct CategoryCommand {
    UINT button;
    void (CNewsGrabber::*build)();
};

const CategoryCommand kCategoryCommands[] = {
    {IDC_CAT_CIVIL, &CNewsGrabber::BuildCivilNews},       {IDC_CAT_INTER, &CNewsGrabber::BuildInterNews},
    {IDC_CAT_MILITARY, &CNewsGrabber::BuildMilitaryNews}, {IDC_CAT_FINANCE, &CNewsGrabber::BuildFinanceNews},
    {IDC_CAT_INTERNET, &CNewsGrabber::BuildInternetNews}, {IDC_CAT_HOUSE, &CNewsGrabber::BuildHouseNews},
    {IDC_CAT_AUTO, &CNewsGrabber::BuildAutoNews},         {IDC_CAT_SPORT, &CNewsGrabber::BuildSportNews},
    {IDC_CAT_ENTER, &CNewsGrabber::BuildEnterNews},       {IDC_CAT_GAME, &CNewsGrabber::BuildGameNews},
    {IDC_CAT_EDU, &CNewsGrabber::BuildEduNews},           {IDC_CAT_TECH, &CNewsGrabber::BuildTechNews},
    {IDC_CAT_SOCIAL, &CNewsGrabber::BuildSociaNews},
};

struct PortalCommand {
    UINT label;
    Portal portal;
};

const PortalCommand kPortalCommands[] = {
    {IDC_PORTAL_SINA, Portal::Sina},
    {IDC_PORTAL_TENCENT, Portal::Tencent},
    {IDC_PORTAL_PHOENIX, Portal::Phoenix},
    {IDC_PORTAL_NETEASE, Portal::NetEase},
};

}  // namespace

void CVantrelDlg::NavigateMainPane(const char* fileName) { m_viewMain.Navigate(m_strOutputDir + fileName); }

void CVantrelDlg::OnSelchangeCityList() {
    const int index = m_listCities.GetCurSel();
    if (index == LB_ERR) return;
    // Byte for byte as the list holds it; each lookup gets its own copy.
    const CString city = m_listCities.GetText(index);
    CWaitCursor wait;
    m_grabber.SearchNews(city);
    m_grabber.LookupWeather(city, &m_infoLines[0], &m_infoLines[1], &m_infoLines[2], &m_infoLines[3]);
    m_grabber.LookupAreaCode(city, &m_infoLines[4]);
    NavigateMainPane(kSearchFile);
}

void CVantrelDlg::OnSearch() {
    const CString keyword = m_editKeyword.GetWindowText();
    // Byte for byte: blanks count, and a keyword of blanks is searched for.
    if (keyword == kKeywordPrompt || keyword.IsEmpty()) {
        ShowMessage("请输入关键字");
        return;
    }
    CWaitCursor wait;
    m_grabber.SearchNews(keyword);
    NavigateMainPane(kSearchFile);
}

void CVantrelDlg::OnHeadline() {
    CWaitCursor wait;
    m_grabber.BuildHeadlinePage();
    NavigateMainPane(kHeadlineFile);
}

void CVantrelDlg::OnCategory(UINT id) {
    for (const CategoryCommand& command : kCategoryCommands) {
        if (command.button != id) continue;
        CWaitCursor wait;
        (m_grabber.*command.build)();
        NavigateMainPane(kHeadlineFile);
        return;
    }
}

void CVantrelDlg::OnPortal(UINT id) {
    for (const PortalCommand& command : kPortalCommands) {
        if (command.label != id) continue;
        CWaitCursor wait;
        m_grabber.BuildPortalPage(command.portal);
        NavigateMainPane(kHeadlineFile);
        return;
    }
}
