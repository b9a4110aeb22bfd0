#include "basInformationRetrieval.h"

#include <QStandardPaths>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

TEST(MachineName, IsTheHostNameWithoutPadding) {
    const QString name = GetMachineName();
    EXPECT_EQ(name, QSysInfo::machineHostName());
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(name.endsWith(u' '));
    EXPECT_FALSE(name.contains(QChar(0)));
}

TEST(SpecialFolders, KeysOfTheTable) {
    EXPECT_EQ(SpecialFolderKey(0), "Desktop");
    EXPECT_EQ(SpecialFolderKey(2), "MyDocuments");
    EXPECT_EQ(SpecialFolderKey(3), QString::fromUtf8("お気に入り"));
    EXPECT_EQ(SpecialFolderKey(18), "PrintHood");
    EXPECT_EQ(SpecialFolderKey(19), "");
    EXPECT_EQ(SpecialFolderKey(-1), "");
}

TEST(SpecialFolders, DesktopAndDocumentsAreTheUsersOwn) {
    const QString desktop = GetSpecialFolder(0);
    const QString documents = GetSpecialFolder(2);
    EXPECT_EQ(desktop, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    EXPECT_EQ(documents, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_FALSE(desktop.isEmpty());
    EXPECT_FALSE(desktop.endsWith(u'/'));
    EXPECT_NE(desktop, documents);
    EXPECT_EQ(GetSpecialFolder(3), "");   // no favourites folder on this desktop
    EXPECT_EQ(GetSpecialFolder(99), "");  // outside the table
}

}  // namespace
