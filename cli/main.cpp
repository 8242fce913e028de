// vantrel-pages: the page engine from the command line.
#if defined(__GLIBC__) || defined(__linux__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/File.h"
#include "base/Messages.h"
#include "base/Profile.h"
#include "base/UserDirectories.h"
#include "cli/Terminal.h"
#include "news/NewsGrabber.h"
#include "news/FeedCache.h"
#include "news/SourceFetch.h"
#include "news/SourcesStore.h"
#include "news/Views.h"
#include "news/RegionData.h"
#include "news/Services.h"
#include "search/URLEncode.h"

namespace {

const char kUsage[] =
    "usage: vantrel-pages [--out DIR] [--count N] [--service NAME=URL]... [--sources FILE] [--cache DIR]\n"
    "                     COMMAND [ARG...]\n"
    "  --out DIR             directory for page files, created if missing\n"
    "  --sources FILE        today's sources: the views of its sections read feeds and services\n"
    "  --cache DIR           where the sources' last good documents are kept (default: the\n"
    "                        user's cache folder)\n"
    "  --count N             news count for this run instead of the stored one\n"
    "  --service NAME=URL    base address of a service for this run; NAME is news, websearch,\n"
    "                        hotsearch, sina, tencent, phoenix or netease\n"
    "commands\n"
    "  encode TEXT           print the escaped form of TEXT\n"
    "  fetch URL             write the page text that the download yields to stdout\n"
    "  headline | category CLASS | hotkey | portal NAME | search KEYWORD... |\n"
    "  weather CITY | areacode CITY | regions | cities KEY\n";

int UsageError(const char* problem) {
    std::fprintf(stderr, "vantrel-pages: %s\n%s", problem, kUsage);
    return 2;
}

void PrintLine(const CString& text) {
    const CString out = ToTerminal(text);
    std::fwrite(out.c_str(), 1, static_cast<size_t>(out.GetLength()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class StdoutList : public ICityList {
public:
    void AddString(const CString& item) override { PrintLine(item); }
};

bool ParseCount(const char* text, int* count) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < -1000000 || value > 1000000) return false;
    *count = static_cast<int>(value);
    return true;
}

// What one command gets: the context of its views (none for encode) and
// its arguments.
struct Invocation {
    const ViewContext* context;
    const std::vector<CString>& args;
};

// Prints a view's messages on standard error, in order; true when the view
// wrote its page file.
bool Report(const ViewResult& result) {
    for (const CString& text : result.messages) ShowMessage(text);
    return !result.pageFile.IsEmpty();
}

// A page view: its messages, then the page file's path. A page that could
// not be written still names the file the view stands for.
int ShowPage(const ViewResult& result, const CString& path) {
    Report(result);
    PrintLine(path);
    return 0;
}

CString PageFile(const Invocation& run, const char* name) { return run.context->outputDir + name; }

int Encode(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("encode takes one TEXT");
    CURLEncode encoder;
    PrintLine(encoder.Encode(run.args[0]));
    return 0;
}

int Fetch(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("fetch takes one URL");
    CNewsGrabber grabber(*run.context);
    const CString page = grabber.FetchPage(run.args[0]);
    Report(grabber.Result());
    SetBinaryStdout();
    std::fwrite(page.c_str(), 1, static_cast<size_t>(page.GetLength()), stdout);
    std::fflush(stdout);
    return 0;
}

int Headline(const Invocation& run) {
    if (!run.args.empty()) return UsageError("headline takes no argument");
    return ShowPage(HeadlineView(*run.context), PageFile(run, kHeadlineFile));
}

int Category(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("category takes one CLASS");
    const CString& cls = run.args[0];
    // Any other class is asked for as it stands, titled with its name.
    const CategoryRow* category = FindCategory(cls);
    return ShowPage(category ? CategoryView(*run.context, *category) : CategoryView(*run.context, CategoryAddress(cls), cls),
                    PageFile(run, kHeadlineFile));
}

int HotKey(const Invocation& run) {
    if (!run.args.empty()) return UsageError("hotkey takes no argument");
    return ShowPage(HotKeyView(*run.context), PageFile(run, kHotKeyFile));
}

int PortalPage(const Invocation& run) {
    const PortalRow* portal = run.args.size() == 1 ? FindPortal(run.args[0]) : nullptr;
    if (!portal) return UsageError("portal takes sina, tencent, phoenix or netease");
    return ShowPage(PortalView(*run.context, portal->portal), PageFile(run, kHeadlineFile));
}

int Search(const Invocation& run) {
    if (run.args.empty()) return UsageError("search takes at least one KEYWORD");
    // One search after another, the pager's turn carried from each to the next.
    ViewContext context = *run.context;
    for (const CString& keyword : run.args) {
        const ViewResult result = SearchView(context, keyword);
        context.state = result.state;
        ShowPage(result, PageFile(run, kSearchFile));
    }
    return 0;
}

int Weather(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("weather takes one CITY");
    const ViewResult result = WeatherView(*run.context, run.args[0]);
    Report(result);
    for (int i = 0; i < 4; ++i)
        if (result.lines.weather[i]) PrintLine(CString(std::to_string(i + 1).c_str()) + "\t" + *result.lines.weather[i]);
    return 0;
}

int AreaCode(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("areacode takes one CITY");
    const ViewResult result = AreaCodeView(*run.context, run.args[0]);
    Report(result);
    if (result.lines.areaCode) PrintLine(*result.lines.areaCode);
    return 0;
}

int Regions(const Invocation& run) {
    if (!run.args.empty()) return UsageError("regions takes no argument");
    if (Report(RegionFileView(*run.context))) PrintLine(PageFile(run, kRegionFile));
    return 0;
}

int Cities(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("cities takes one KEY");
    CStdioFile probe;
    const bool present = probe.Open(PageFile(run, kRegionFile));
    probe.Close();
    if (!present) Report(RegionFileView(*run.context));
    StdoutList list;
    FillCityList(run.context->outputDir, run.args[0], list);
    return 0;
}

// What a command needs before it runs.
enum class Needs {
    Nothing,      // no context: nothing is read from the profile
    Context,      // the views' context, with the stored or given news count
    PageDirectory // the context and an output directory that exists
};

// How a command takes its arguments.
enum class Words {
    Text,    // text, in the engine's code page
    AsTyped  // bytes as they were typed: an address
};

struct Command {
    const char* name;
    Needs needs;
    Words words;
    int (*run)(const Invocation&);
};

const Command kCommands[] = {
    {"encode", Needs::Nothing, Words::Text, &Encode},
    {"fetch", Needs::Context, Words::AsTyped, &Fetch},
    {"headline", Needs::PageDirectory, Words::Text, &Headline},
    {"category", Needs::PageDirectory, Words::Text, &Category},
    {"hotkey", Needs::PageDirectory, Words::Text, &HotKey},
    {"portal", Needs::PageDirectory, Words::Text, &PortalPage},
    {"search", Needs::PageDirectory, Words::Text, &Search},
    {"weather", Needs::Context, Words::Text, &Weather},
    {"areacode", Needs::Context, Words::Text, &AreaCode},
    {"regions", Needs::PageDirectory, Words::Text, &Regions},
    {"cities", Needs::PageDirectory, Words::Text, &Cities},
};

const Command* FindCommand(const std::string& name) {
    for (const Command& command : kCommands)
        if (name == command.name) return &command;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef M_MMAP_THRESHOLD
    // One run frees and takes tens of megabytes (a large feed's parse,
    // then its merge): freed memory stays to be taken again, its pages
    // already in, rather than going back to the system at each free.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    profile::SetRegistryKey(profile::kProgramKey);
    SetMessageSink([](const CString& text) {
        const CString out = ToTerminal(text);
        std::fprintf(stderr, "%s\n", out.c_str());
        std::fflush(stderr);
    });

    CString outDir = DefaultOutputDirectory();
    bool haveCount = false;
    int count = 0;
    CString sourcesPath;
    CString cacheDir;
    int at = 1;
    for (; at < argc && argv[at][0] == '-' && argv[at][1] == '-'; ++at) {
        const std::string option = argv[at];
        if (at + 1 >= argc) return UsageError(("missing value for " + option).c_str());
        const char* value = argv[++at];
        if (option == "--out") {
            outDir = FromTerminal(value);
            if (outDir.IsEmpty()) return UsageError("--out needs a directory");
            const char last = outDir[outDir.GetLength() - 1];
            if (last != '/' && last != '\\') outDir += PathSeparator();
        } else if (option == "--count") {
            if (!ParseCount(value, &count)) return UsageError("--count needs a whole number");
            haveCount = true;
        } else if (option == "--sources") {
            sourcesPath = FromTerminal(value);
        } else if (option == "--cache") {
            cacheDir = FromTerminal(value);
        } else if (option == "--service") {
            const char* eq = std::strchr(value, '=');
            Service service;
            if (!eq || !services::FromName(CString(value, static_cast<int>(eq - value)), &service) ||
                service == Service::Feedback || !eq[1])
                return UsageError("--service needs NAME=URL with a known NAME");
            services::SetOverride(service, eq + 1);
        } else {
            return UsageError(("unknown option " + option).c_str());
        }
    }
    if (at >= argc) return UsageError("missing command");
    const std::string name = argv[at++];
    const Command* command = FindCommand(name);
    std::vector<CString> args;
    for (; at < argc; ++at)
        args.push_back(command && command->words == Words::AsTyped ? CString(argv[at]) : FromTerminal(argv[at]));
    if (command && command->needs == Needs::Nothing) return command->run({nullptr, args});

    EnsureStoredNewsCount();
    ViewContext context;
    context.outputDir = outDir;
    context.newsCount = haveCount ? count : ReadNewsCount();
    if (!command) return UsageError(("unknown command " + name).c_str());
    // Only a file named on the command line: without one every view cuts
    // its page.
    std::unique_ptr<FeedCache> cache;
    if (!sourcesPath.IsEmpty()) {
        SourcesStore store(sourcesPath);
        std::vector<CString> told;
        context.sources = store.Current(&told);
        for (const CString& text : told) ShowMessage(text);
        if (cacheDir.IsEmpty()) cacheDir = UserCacheDirectory();
        cache = std::make_unique<FeedCache>(cacheDir);
        context.cache = cache.get();
        context.now = CurrentUnixTime();
    }
    if (command->needs == Needs::PageDirectory && !MakeDirectories(outDir)) {
        ShowMessage("无法创建目录 " + outDir);
        return 1;
    }
    try {
        return command->run({&context, args});
    } catch (const std::bad_alloc&) {
        ShowMessage(kOutOfMemoryMessage);
        return 1;
    }
}
