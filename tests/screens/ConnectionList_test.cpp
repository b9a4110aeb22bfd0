#include "ConnectionList.h"
#include "basIniControl.h"

#include <gtest/gtest.h>

namespace {

const QString kTabs10 = QString(10, QChar('\t'));

TEST(ConnectionEntry, IsHostTenTabsUserTabScrambledPassword_EachPartTrimmed) {
    EXPECT_EQ(BuildConnectionEntry(" ORCL ", "  scott", "abc  "), "ORCL" + kTabs10 + "scott\tRST");
    EXPECT_EQ(BuildConnectionEntry("ORCL", "SYSTEM", "").split('\t').size(), 12);
}

TEST(ConnectionEntry, ParsesBackToTheLogin) {
    const ConnectionLogin login = ParseConnectionEntry(BuildConnectionEntry("TESTDB", "SYSTEM", "manager"));
    EXPECT_EQ(login.host, "TESTDB");
    EXPECT_EQ(login.user, "SYSTEM");
    EXPECT_EQ(login.password, "manager");
}

// Hand-edited rows, or rows of a list cut short: what is there is used, the rest is empty.
TEST(ConnectionEntry, RowWithFewerFields_GivesWhatItHas) {
    struct Case {
        QString row, host, user, password;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"ORCL", "ORCL", "", ""},
        {"ORCL\t\tSCOTT", "ORCL", "", ""},
        {"ORCL" + kTabs10 + "SCOTT", "ORCL", "SCOTT", ""},
        {"ORCL" + kTabs10 + "SCOTT\tRST\textra", "ORCL", "SCOTT", "abc"},
    };
    for (const Case& c : cases) {
        const ConnectionLogin login = ParseConnectionEntry(c.row);
        EXPECT_EQ(login.host, c.host) << c.row.toStdString();
        EXPECT_EQ(login.user, c.user) << c.row.toStdString();
        EXPECT_EQ(login.password, c.password) << c.row.toStdString();
    }
}

TEST(ConnectionEntry, PasswordThatDoesNotUnscramble_GivesEmptyText) {
    // A code that unscrambles into the surrogate range.
    const QString row = "ORCL" + kTabs10 + "SCOTT\t" + QChar(0xD7F5);
    EXPECT_EQ(ParseConnectionEntry(row).password, "");
    EXPECT_EQ(ParseConnectionEntry(row).user, "SCOTT");
}

TEST(ConnectionListValue, SplitsAtCodeOne_EmptyValueHasNoEntries) {
    EXPECT_TRUE(SplitConnectionList("").isEmpty());
    EXPECT_EQ(SplitConnectionList("A"), QStringList{"A"});
    EXPECT_EQ(SplitConnectionList(QString("A") + QChar(1) + "B"), (QStringList{"A", "B"}));
}

TEST(ConnectionListValue, AppendsAtTheEnd_OnlyWhenNoRowIsExactlyEqual) {
    const QString a = BuildConnectionEntry("ORCL", "SCOTT", "tiger");
    const QString b = BuildConnectionEntry("TESTDB", "SYSTEM", "manager");
    EXPECT_EQ(AppendConnectionEntry({}, a), a);
    EXPECT_EQ(AppendConnectionEntry({a}, b), a + QChar(1) + b);
    EXPECT_EQ(AppendConnectionEntry({b, a}, a), std::nullopt);
    // Case and blanks count: another password, or the host in other case, is another entry.
    const QString otherPassword = BuildConnectionEntry("ORCL", "SCOTT", "tiger2");
    EXPECT_EQ(AppendConnectionEntry({a}, otherPassword), a + QChar(1) + otherPassword);
    const QString lowerHost = BuildConnectionEntry("orcl", "SCOTT", "tiger");
    EXPECT_EQ(AppendConnectionEntry({a}, lowerHost), a + QChar(1) + lowerHost);
    // The joined value splits back into the rows and the new entry.
    EXPECT_EQ(SplitConnectionList(*AppendConnectionEntry({a, b}, otherPassword)),
              (QStringList{a, b, otherPassword}));
}

}  // namespace
