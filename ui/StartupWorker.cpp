#include "ui/StartupWorker.h"

#include <process.h>

#include <memory>

#include "base/File.h"
#include "base/Messages.h"
#include "base/win32/ScopedHandles.h"
#include "news/NewsGrabber.h"
#include "res/resource.h"
#include "ui/PaneRequest.h"

namespace {

struct WorkerArguments {
    HWND mainWindow;
    CString outputDir;
};

}  // namespace

void StartStartupWorker(HWND mainWindow, const CString& outputDir) {
    WorkerArguments* arguments = new WorkerArguments{mainWindow, outputDir};
    // The thread runs on its own; its handle is not needed.
    const scoped::KernelHandle thread(
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &StartupWorkerProc, arguments, 0, nullptr)));
    if (!thread) delete arguments;
}

unsigned __stdcall StartupWorkerProc(void* argument) {
    const std::unique_ptr<WorkerArguments> arguments(static_cast<WorkerArguments*>(argument));
    const HWND mainWindow = arguments->mainWindow;
    CNewsGrabber grabber;  // reads the stored news count

    PostPaneRequest(mainWindow, IDC_MAIN_PANE, ExecutableDirectory() + "\\img.html");
    ::Sleep(1000);

    const CString outputDir = arguments->outputDir;
    grabber.SetOutputDir(outputDir);
    RunReportingOutOfMemory([&grabber] { grabber.BuildHeadlinePage(); });
    PostPaneRequest(mainWindow, IDC_MAIN_PANE, outputDir + kHeadlineFile);
    RunReportingOutOfMemory([&grabber] { grabber.BuildHotKeyPage(); });
    PostPaneRequest(mainWindow, IDC_TICKER_PANE, outputDir + kHotKeyFile);
    return 0;
}
