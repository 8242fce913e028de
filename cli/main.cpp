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
    void SetWindowText(const CString& text) override {
        PrintLine(CString(std::to_string(m_number).c_str()) + "\t" + text);
    }

private:
    int m_number;
};

class PlainLine : public ITextLine {
public:
    void SetWindowText(const CString& text) override { PrintLine(text); }
};

class StdoutList : public ICityList {
public:
    void AddString(const CString& item) override { PrintLine(item); }
};

struct Category {
    const char* cls;
    void (CNewsGrabber::*build)();
};

const Category kCategories[] = {
    {"civilnews", &CNewsGrabber::BuildCivilNews},   {"internews", &CNewsGrabber::BuildInterNews},
    {"mil", &CNewsGrabber::BuildMilitaryNews},      {"finannews", &CNewsGrabber::BuildFinanceNews},
    {"internet", &CNewsGrabber::BuildInternetNews}, {"housenews", &CNewsGrabber::BuildHouseNews},
    {"autonews", &CNewsGrabber::BuildAutoNews},     {"sportnews", &CNewsGrabber::BuildSportNews},
    {"enternews", &CNewsGrabber::BuildEnterNews},   {"gamenews", &CNewsGrabber::BuildGameNews},
    {"edunews", &CNewsGrabber::BuildEduNews},       {"technnews", &CNewsGrabber::BuildTechNews},
    {"socianews", &CNewsGrabber::BuildSociaNews},
};

bool ParsePortal(const CString& name, Portal* portal) {
    if (name == "sina") *portal = Portal::Sina;
    else if (name == "tencent") *portal = Portal::Tencent;
    else if (name == "phoenix") *portal = Portal::Phoenix;
    else if (name == "netease") *portal = Portal::NetEase;
    else return false;
    return true;
}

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

}  // namespace

int main(int argc, char** argv) {
    profile::SetRegistryKey("应用程序向导生成的本地应用程序");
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
    const std::string command = argv[at++];
    std::vector<CString> args;
    for (; at < argc; ++at) args.push_back(FromTerminal(argv[at]));
    auto needArgs = [&args](size_t n) { return args.size() == n; };

    if (command == "encode") {
        if (!needArgs(1)) return UsageError("encode takes one TEXT");
        CURLEncode encoder;
        PrintLine(encoder.Encode(args[0]));
        return 0;
    }

    CNewsGrabber grabber;
    if (haveCount) grabber.SetNewsCount(count);
    grabber.SetOutputDir(outDir);

    if (command == "fetch") {
        if (!needArgs(1)) return UsageError("fetch takes one URL");
        const CString page = grabber.FetchPage(CString(argv[argc - 1]));
        SetBinaryStdout();
        std::fwrite(page.c_str(), 1, static_cast<size_t>(page.GetLength()), stdout);
        std::fflush(stdout);
        return 0;
    }

    const bool known = command == "headline" || command == "category" || command == "hotkey" ||
                       command == "portal" || command == "search" || command == "weather" ||
                       command == "areacode" || command == "regions" || command == "cities";
    if (!known) return UsageError(("unknown command " + command).c_str());

    const bool writesPages = command != "weather" && command != "areacode";
    if (writesPages && !MakeDirectories(outDir)) {
        ShowMessage("无法创建目录 " + outDir);
        return 1;
    }

    if (command == "headline") {
        if (!needArgs(0)) return UsageError("headline takes no argument");
        grabber.BuildHeadlinePage();
        PrintLine(outDir + kHeadlineFile);
    } else if (command == "category") {
        if (!needArgs(1)) return UsageError("category takes one CLASS");
        bool found = false;
        for (const Category& category : kCategories) {
            if (args[0] == category.cls) {
                (grabber.*category.build)();
                found = true;
            }
        }
        // Any other class is asked for as it stands, titled with its name.
        if (!found)
            grabber.BuildCategoryPage(CategoryAddress(args[0]), args[0]);
        PrintLine(outDir + kHeadlineFile);
    } else if (command == "hotkey") {
        if (!needArgs(0)) return UsageError("hotkey takes no argument");
        grabber.BuildHotKeyPage();
        PrintLine(outDir + kHotKeyFile);
    } else if (command == "portal") {
        Portal portal;
        if (!needArgs(1) || !ParsePortal(args[0], &portal))
            return UsageError("portal takes sina, tencent, phoenix or netease");
        grabber.BuildPortalPage(portal);
        PrintLine(outDir + kHeadlineFile);
    } else if (command == "search") {
        if (args.empty()) return UsageError("search takes at least one KEYWORD");
        for (const CString& keyword : args) {
            grabber.SearchNews(keyword);
            PrintLine(outDir + kSearchFile);
        }
    } else if (command == "weather") {
        if (!needArgs(1)) return UsageError("weather takes one CITY");
        StdoutLine l1(1), l2(2), l3(3), l4(4);
        grabber.LookupWeather(args[0], &l1, &l2, &l3, &l4);
    } else if (command == "areacode") {
        if (!needArgs(1)) return UsageError("areacode takes one CITY");
        PlainLine line;
        grabber.LookupAreaCode(args[0], &line);
    } else if (command == "regions") {
        if (!needArgs(0)) return UsageError("regions takes no argument");
        if (WriteRegionFile(grabber)) PrintLine(outDir + kRegionFile);
    } else if (command == "cities") {
        if (!needArgs(1)) return UsageError("cities takes one KEY");
        CStdioFile probe;
        const bool present = probe.Open(outDir + kRegionFile);
        probe.Close();
        if (!present) WriteRegionFile(grabber);
        StdoutList list;
        grabber.FillCityList(list, args[0]);
    }
    return 0;
}
