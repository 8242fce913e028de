// The page folder's choice: the system's folder where it can be written,
// the user's own otherwise; and the probe that tells the two apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/File.h"
#include "base/OutputDirectory.h"
#include "tests/unit/TestSupport.h"

namespace {

TEST(OutputDirectory, SystemFolderWhereWritableElseTheUsersOwn) {
    struct Case {
        const char* name;
        bool systemWritable;
        const char* user;
        const char* expected;
        bool userAsked;
    };
    const Case cases[] = {
        {"an administrator keeps the system's folder", true, "/home/u/data", "/sys32/", false},
        {"a standard user gets a folder of its own", false, "/home/u/data", "/home/u/data/", true},
        {"no folder of its own: the system's, whose writes then say why", false, "", "/sys32/", true},
    };
    for (const Case& c : cases) {
        bool asked = false;
        std::vector<std::string> probed;
        const CString chosen = ChooseOutputDirectory(
            "/sys32/",
            [&] {
                asked = true;
                return CString(c.user);
            },
            [&](const CString& dir) {
                probed.push_back(dir.str());
                return c.systemWritable;
            },
            '/');
        EXPECT_EQ(chosen.str(), c.expected) << c.name;
        EXPECT_EQ(asked, c.userAsked) << c.name << ": the user's folder is made only when it is used";
        EXPECT_EQ(probed, std::vector<std::string>{"/sys32/"}) << c.name;
    }
}

class WriteProbe : public EngineTest {};

TEST_F(WriteProbe, WritesWholeAndLeavesNothingOrFailsWhereNoFileCanBeMade) {
    EXPECT_TRUE(CanWriteFilesIn(m_dir.c_str()));
    EXPECT_EQ(DirectoryEntries(m_dir), std::vector<std::string>{}) << "the probe file stayed";

    EXPECT_FALSE(CanWriteFilesIn((m_dir + "missing/").c_str()));
    ASSERT_TRUE(WriteWholeFile((m_dir + "plain").c_str(), "x", nullptr));
    EXPECT_FALSE(CanWriteFilesIn((m_dir + "plain/").c_str())) << "a file is no folder";
    EXPECT_EQ(DirectoryEntries(m_dir), std::vector<std::string>{"plain"});
}

}  // namespace
