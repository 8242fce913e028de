#include <gtest/gtest.h>

#include "base/CodePage.h"
#include "tests/support/Utf8ToAnsiCases.h"
#include "tests/support/WideToAnsiCases.h"

TEST(CodePage, Utf8ToAnsiGivesTheWindowsBytes) {
    for (const Utf8ToAnsiCase& c : kUtf8ToAnsiCases)
        EXPECT_EQ(codepage::Utf8ToAnsi(c.utf8).str(), c.ansi) << c.name;
}

TEST(CodePage, WideToAnsiGivesTheWindowsBytesWithoutLookAlikes) {
    for (const WideToAnsiCase& c : kWideToAnsiCases) {
        bool exact = !c.exact;
        EXPECT_EQ(codepage::WideToAnsi(c.wide.data(), c.wide.size(), &exact).str(), c.ansi) << c.name;
        EXPECT_EQ(exact, c.exact) << c.name;
        EXPECT_EQ(codepage::WideToAnsi(c.wide.data(), c.wide.size(), nullptr).str(), c.ansi) << c.name;
    }
}
