// A page engine with its outside world replaced: pages come from a map of
// addresses, page files go to a fresh directory.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Internet.h"
#include "base/String.h"
#include "news/Display.h"
#include "news/NewsGrabber.h"
#include "news/Views.h"

std::string Bytes(const CString& text);
std::string ReadWholeFile(const std::string& path);
// Names in dir, without the hidden ones.
std::vector<std::string> DirectoryEntries(const std::string& dir);

class CollectedList : public ICityList {
public:
    void AddString(const CString& item) override { items.push_back(Bytes(item)); }
    std::vector<std::string> items;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Serves body at url (a full address).
    void Serve(const std::string& url, const std::string& body) { m_pages[url] = body; }
    void FailOpen(const std::string& url) { m_failOpen.insert(url); }
    void FailBody(const std::string& url, const std::string& partial) { m_failBody[url] = partial; }
    // The answer's status and headers for url (status 200 and none otherwise).
    void Answer(const std::string& url, const HttpResponse& response) { m_answers[url] = response; }

    std::string PageFile(const char* name) const { return ReadWholeFile(m_dir + name); }
    bool PageFileExists(const char* name) const;

    std::vector<std::string> messages;
    std::vector<std::string> requests;
    // The headers each request sent, "Name: value", in the order of requests.
    std::vector<std::vector<std::string>> requestHeaders;
    std::string m_dir;

private:
    std::map<std::string, std::string> m_pages;
    std::set<std::string> m_failOpen;
    std::map<std::string, std::string> m_failBody;
    std::map<std::string, HttpResponse> m_answers;
};

// An engine test whose views write their pages to the test's directory, as
// the window runs them: each result's state goes into the next context.
class GrabberTest : public EngineTest {
protected:
    void SetUp() override;
    // Keeps result as the last one, adds its messages to messages and hands
    // its state on.
    const ViewResult& Run(ViewResult result);

    ViewContext context;
    ViewResult last;
};

// Base addresses the tests install for the services.
extern const char kNews[];
extern const char kWeb[];
extern const char kHot[];
