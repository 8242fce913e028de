// The views the window shows: the start-up pages and the user's commands.
// Every one downloads and builds on the task runner (base/TaskRunner.h); the
// window keeps answering, shows the wait cursor and the busy sign while a
// command runs, and finishes each view on its own thread: the lines it
// wrote, its page in its pane, then its messages behind any still open.
#include <memory>
#include <string>
#include <vector>
#include <new>
#include <utility>

#include "base/File.h"
#include "base/Messages.h"
#include "news/NewsGrabber.h"
#include "news/SourceFetch.h"
#include "news/SourceViews.h"
#include "news/Views.h"
#include "res/resource.h"
#include "ui/VantrelDlg.h"
#include "ui/ViewButtons.h"
#include "wnd/WaitCursor.h"

namespace {

const UINT_PTR kRefreshTimer = 7;
const UINT kRefreshTick = 60 * 1000;

// The start page waits this long on screen before the headline page may
// replace it.
const std::chrono::milliseconds kStartPageShown(1000);

TaskOptions ClickOptions() { return TaskOptions{}; }

}  // namespace

void CVantrelDlg::StartViews() {
    // Posted: the runner's thread only wakes the window.
    const HWND window = m_hWnd;
    m_runner.Start([window] { ::PostMessageA(window, kTaskEndedMessage, 0, 0); });

    // The start page is part of the installation: nothing to build.
    RunView([](const ViewContext&) {
        ViewResult result;
        result.pageFile = ExecutableDirectory() + "\\img.html";
        return result;
    }, Pane::Main, TaskOptions{TaskKind::Startup, false, false, {}});
    // A click replaces the headline page while it waits and abandons its
    // download; the ticker is never dropped.
    RunView(&HeadlineView, Pane::Main, TaskOptions{TaskKind::Startup, true, true, kStartPageShown});
    RunView(&HotKeyView, Pane::Ticker, TaskOptions{TaskKind::Startup, false, false, {}});
    // Then the sources are kept fresh behind every click.
    RefreshSourcesNow();
    ::SetTimer(m_hWnd, kRefreshTimer, kRefreshTick, nullptr);
}

void CVantrelDlg::RefreshSourcesNow() {
    m_lastRefresh = ::GetTickCount();
    RunView(&RefreshSources, Pane::Ticker, TaskOptions{TaskKind::Background, false, true, {}});
}

void CVantrelDlg::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) {
        RequestDefault();
        return;
    }
    std::vector<CString> told;
    const std::shared_ptr<const SourcesFile> sources = m_sources->Current(&told);
    Tell(told);
    // The shortest refresh of the file's sections; none without a file.
    int minutes = 0;
    for (const std::string& name : SourcesFile::SectionNames()) {
        const SourceSection* section = sources ? sources->Find(name) : nullptr;
        if (section && section->present && !section->urls.empty() && section->refreshMinutes > 0 &&
            (minutes == 0 || section->refreshMinutes < minutes))
            minutes = section->refreshMinutes;
    }
    if (minutes > 0 && ::GetTickCount() - m_lastRefresh >= static_cast<DWORD>(minutes) * 60000u) RefreshSourcesNow();
}

void CVantrelDlg::RunView(ViewFunction view, Pane pane, TaskOptions options) {
    const unsigned serial = ++m_viewSerial;
    if (pane == Pane::Main && options.kind == TaskKind::Click) m_latestMainClick = serial;
    auto result = std::make_shared<ViewResult>();
    const std::shared_ptr<ViewState> state = m_viewState;
    const std::shared_ptr<SourcesStore> sources = m_sources;
    const std::shared_ptr<FeedCache> cache = m_cache;
    const CString outputDir = m_strOutputDir;
    // The state between commands, the sources file and the cache are read
    // and written on the runner's thread, where the views run one at a time.
    auto work = [view = std::move(view), result, state, sources, cache, outputDir] {
        ViewContext context;
        context.outputDir = outputDir;
        context.newsCount = ReadNewsCount();
        context.state = *state;
        // A changed sources file is read again, and its faults told once.
        std::vector<CString> told;
        context.sources = sources->Current(&told);
        context.cache = cache.get();
        context.now = CurrentUnixTime();
        *result = GuardedView([&] { return view(context); }, context.state);
        result->messages.insert(result->messages.begin(), told.begin(), told.end());
        *state = result->state;
    };
    auto finish = [this, result, pane, serial](bool abandoned) {
        // What an abandoned download left is not news.
        if (!abandoned) FinishView(*result, pane, serial);
    };
    const bool click = options.kind == TaskKind::Click;
    if (!m_runner.Started()) {
        // Without the runner's thread the window does the work itself, as it
        // waits.
        CWaitCursor wait;
        m_runner.Submit(std::move(work), std::move(finish), options);
        return;
    }
    m_runner.Submit(std::move(work), std::move(finish), options);
    if (click) ShowBusy(true);
}

void CVantrelDlg::FinishView(const ViewResult& result, Pane pane, unsigned serial) {
    for (int i = 0; i < 4; ++i)
        if (result.lines.weather[i]) m_infoLines[i].SetWindowText(*result.lines.weather[i]);
    if (result.lines.areaCode) m_areaCodeLine.SetWindowText(*result.lines.areaCode);
    // A page queued before the last click never replaces that click's.
    if (!result.pageFile.IsEmpty()) {
        if (pane == Pane::Ticker)
            m_viewTicker.Navigate(result.pageFile);
        else if (serial >= m_latestMainClick)
            m_viewMain.Navigate(result.pageFile);
    }
    if (!m_runner.Busy()) ShowBusy(false);
    Tell(result.messages);
}

void CVantrelDlg::OnTaskEnded() { m_runner.RunFinished(); }

void CVantrelDlg::Tell(const CString& text) { Tell(std::vector<CString>{text}); }

void CVantrelDlg::Tell(const std::vector<CString>& texts) {
    // All of them queued first: results that arrive while a box is open come
    // after them.
    m_messages.insert(m_messages.end(), texts.begin(), texts.end());
    // A box is open: these follow when it is closed.
    if (m_bTelling) return;
    m_bTelling = true;
    while (!m_messages.empty()) {
        const CString next = std::move(m_messages.front());
        m_messages.pop_front();
        // Results that arrive meanwhile show their pages at once and queue
        // their messages here.
        ShowMessage(next);
    }
    m_bTelling = false;
}

void CVantrelDlg::OnSelchangeCityList() {
    const int index = m_listCities.GetCurSel();
    if (index == LB_ERR) return;
    // Byte for byte as the list holds it.
    const CString city = m_listCities.GetText(index);
    RunView([city](const ViewContext& context) { return CityView(context, city); }, Pane::Main, ClickOptions());
}

void CVantrelDlg::OnSearch() {
    const CString keyword = m_editKeyword.GetWindowText();
    // Byte for byte: blanks count, and a keyword of blanks is searched for.
    if (keyword == kKeywordPrompt || keyword.IsEmpty()) {
        Tell("请输入关键字");
        return;
    }
    RunView([keyword](const ViewContext& context) { return SearchView(context, keyword); }, Pane::Main,
            ClickOptions());
}

void CVantrelDlg::OnHeadline() { RunView(&HeadlineView, Pane::Main, ClickOptions()); }

void CVantrelDlg::OnCategory(UINT id) {
    const CategoryRow* category = CategoryOfButton(static_cast<int>(id));
    if (!category) return;
    RunView([category](const ViewContext& context) { return CategoryView(context, *category); }, Pane::Main,
            ClickOptions());
}

void CVantrelDlg::OnPortal(UINT id) {
    const PortalRow* portal = PortalOfButton(static_cast<int>(id));
    if (!portal) return;
    const Portal which = portal->portal;
    RunView([which](const ViewContext& context) { return PortalView(context, which); }, Pane::Main,
            ClickOptions());
}
