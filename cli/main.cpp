// vantrel-pages: the page engine from the command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/File.h"
#include "base/Messages.h"
#include "base/Profile.h"
#include "cli/Terminal.h"
#include "news/NewsGrabber.h"
#include "news/RegionData.h"
#include "news/Services.h"
#include "search/URLEncode.h"

namespace {

const char kUsage[] =
    "usage: vantrel-pages [--out DIR] [--count N] [--service NAME=URL]... COMMAND [ARG...]\n"
    "  --out DIR             directory for page files, created if missing\n"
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

class StdoutLine : public ITextLine {
public:
    explicit StdoutLine(int number) : m_number(number) {}
    void SetText(const CString& text) override {
        PrintLine(CString(std::to_string(m_number).c_str()) + "\t" + text);
    }

private:
    int m_number;
};

class PlainLine : public ITextLine {
public:
    void SetText(const CString& text) override { PrintLine(text); }
};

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

bool WriteRegionFile(CNewsGrabber& grabber) {
    return grabber.WritePageFile(kRegionFile, EmbeddedRegionList());
}

// What one command gets: the grabber (none for encode), the output
// directory and its arguments.
struct Invocation {
    CNewsGrabber* grabber;
    const CString& outDir;
    const std::vector<CString>& args;
};

int Encode(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("encode takes one TEXT");
    CURLEncode encoder;
    PrintLine(encoder.Encode(run.args[0]));
    return 0;
}

int Fetch(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("fetch takes one URL");
    const CString page = run.grabber->FetchPage(run.args[0]);
    SetBinaryStdout();
    std::fwrite(page.c_str(), 1, static_cast<size_t>(page.GetLength()), stdout);
    std::fflush(stdout);
    return 0;
}

int Headline(const Invocation& run) {
    if (!run.args.empty()) return UsageError("headline takes no argument");
    run.grabber->BuildHeadlinePage();
    PrintLine(run.outDir + kHeadlineFile);
    return 0;
}

int Category(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("category takes one CLASS");
    const CString& cls = run.args[0];
    // Any other class is asked for as it stands, titled with its name.
    if (const CategoryRow* category = FindCategory(cls))
        run.grabber->BuildCategoryPage(*category);
    else
        run.grabber->BuildCategoryPage(CategoryAddress(cls), cls);
    PrintLine(run.outDir + kHeadlineFile);
    return 0;
}

int HotKey(const Invocation& run) {
    if (!run.args.empty()) return UsageError("hotkey takes no argument");
    run.grabber->BuildHotKeyPage();
    PrintLine(run.outDir + kHotKeyFile);
    return 0;
}

int PortalPage(const Invocation& run) {
    const PortalRow* portal = run.args.size() == 1 ? FindPortal(run.args[0]) : nullptr;
    if (!portal) return UsageError("portal takes sina, tencent, phoenix or netease");
    run.grabber->BuildPortalPage(portal->portal);
    PrintLine(run.outDir + kHeadlineFile);
    return 0;
}

int Search(const Invocation& run) {
    if (run.args.empty()) return UsageError("search takes at least one KEYWORD");
    for (const CString& keyword : run.args) {
        run.grabber->SearchNews(keyword);
        PrintLine(run.outDir + kSearchFile);
    }
    return 0;
}

int Weather(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("weather takes one CITY");
    StdoutLine l1(1), l2(2), l3(3), l4(4);
    run.grabber->LookupWeather(run.args[0], &l1, &l2, &l3, &l4);
    return 0;
}

int AreaCode(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("areacode takes one CITY");
    PlainLine line;
    run.grabber->LookupAreaCode(run.args[0], &line);
    return 0;
}

int Regions(const Invocation& run) {
    if (!run.args.empty()) return UsageError("regions takes no argument");
    if (WriteRegionFile(*run.grabber)) PrintLine(run.outDir + kRegionFile);
    return 0;
}

int Cities(const Invocation& run) {
    if (run.args.size() != 1) return UsageError("cities takes one KEY");
    CStdioFile probe;
    const bool present = probe.Open(run.outDir + kRegionFile);
    probe.Close();
    if (!present) WriteRegionFile(*run.grabber);
    StdoutList list;
    run.grabber->FillCityList(list, run.args[0]);
    return 0;
}

// What a command needs before it runs.
enum class Needs {
    Nothing,      // no grabber: nothing is read from the profile
    Grabber,      // the grabber, with the stored or given news count
    PageDirectory // the grabber and an output directory that exists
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
    {"fetch", Needs::Grabber, Words::AsTyped, &Fetch},
    {"headline", Needs::PageDirectory, Words::Text, &Headline},
    {"category", Needs::PageDirectory, Words::Text, &Category},
    {"hotkey", Needs::PageDirectory, Words::Text, &HotKey},
    {"portal", Needs::PageDirectory, Words::Text, &PortalPage},
    {"search", Needs::PageDirectory, Words::Text, &Search},
    {"weather", Needs::Grabber, Words::Text, &Weather},
    {"areacode", Needs::Grabber, Words::Text, &AreaCode},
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
    profile::SetRegistryKey(profile::kProgramKey);
    SetMessageSink([](const CString& text) {
        const CString out = ToTerminal(text);
        std::fprintf(stderr, "%s\n", out.c_str());
        std::fflush(stderr);
    });

    CString outDir = DefaultOutputDirectory();
    bool haveCount = false;
    int count = 0;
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
    if (command && command->needs == Needs::Nothing) return command->run({nullptr, outDir, args});

    CNewsGrabber grabber;
    if (haveCount) grabber.SetNewsCount(count);
    grabber.SetOutputDir(outDir);
    if (!command) return UsageError(("unknown command " + name).c_str());
    if (command->needs == Needs::PageDirectory && !MakeDirectories(outDir)) {
        ShowMessage("无法创建目录 " + outDir);
        return 1;
    }
    int status = 1;
    RunReportingOutOfMemory([&] { status = command->run({&grabber, outDir, args}); });
    return status;
}
