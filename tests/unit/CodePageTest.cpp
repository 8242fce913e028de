#include <gtest/gtest.h>

#include "base/CodePage.h"
#include "tests/support/Utf8ToAnsiCases.h"

TEST(CodePage, Utf8ToAnsiGivesTheWindowsBytes) {
    for (const Utf8ToAnsiCase& c : kUtf8ToAnsiCases)
        EXPECT_EQ(codepage::Utf8ToAnsi(c.utf8).str(), c.ansi) << c.name;
}
