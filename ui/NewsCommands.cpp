// The commands that build a page file and show it in the main pane. Each
// runs to its end on the user-interface thread; the window waits, with the
// wait cursor, while the grabber downloads.
#include "base/Messages.h"
#include "res/resource.h"
#include "ui/VantrelDlg.h"
#include "wnd/WaitCursor.h"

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
    const CategoryRow* category = FindCategoryByButton(static_cast<int>(id));
    if (!category) return;
    CWaitCursor wait;
    m_grabber.BuildCategoryPage(*category);
    NavigateMainPane(kHeadlineFile);
}

void CVantrelDlg::OnPortal(UINT id) {
    const PortalRow* portal = FindPortalByButton(static_cast<int>(id));
    if (!portal) return;
    CWaitCursor wait;
    m_grabber.BuildPortalPage(portal->portal);
    NavigateMainPane(kHeadlineFile);
}
