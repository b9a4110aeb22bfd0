#include "DialogBoxRules.h"
#include "FileList.h"
#include "TempDir.h"
#include "basIniControl.h"
#include "basPathSearch.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(DialogBoxRules, DefaultExtensionIsAddedOnlyWhenMissing) {
    const struct { const char *path, *mask, *result; } cases[] = {
        {"/d/a", "*.dmp", "/d/a.dmp"},
        {"/d/a.dmp", "*.dmp", "/d/a.dmp"},
        {"/d/a.DMP", "*.dmp", "/d/a.DMP"},     // letter case ignored
        {"/d/a.dmp.bak", "*.dmp", "/d/a.dmp.bak.dmp"},
        {"/d/a", "*.*", "/d/a"},               // "*.*" never adds anything
        {"/d/a.txt", "*.*", "/d/a.txt"},
        {"/d/a.log", "*.dmp", "/d/a.log.dmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.path, c.mask).toStdString(), c.result) << c.path << " " << c.mask;
}

TEST(DialogBoxRules, PatternsMatchWithoutRegardToCase) {
    const struct { const char *name, *pattern; bool match; } cases[] = {
        {"X.DMP", "*.dmp", true},   {"x.dmp", "*.DMP", true},     {"x.dmpx", "*.dmp", false},
        {"exp", "exp", true},       {"EXP", "exp", true},         {"exp.log", "exp", false},
        {"imp", "exp", false},      {"noext", "*.*", true},       {"a.txt", "*.dmp;*.txt", true},
        {"a.log", "*.dmp;*.txt", false}, {"a.log", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(DialogBoxRules, FileListShowsVisibleMatchingFilesOnly) {
    TempDir dir;
    for (const char* name : {"X.DMP", "a.dmp", "b.txt", ".hidden.dmp", "exp", "exp.log"})
        WriteFile(dir.file(name), "x");
    QDir(dir.path()).mkdir("sub.dmp");  // a folder never counts as a file
    EXPECT_EQ(MatchingFileNames(dir.path(), "*.dmp"), (QStringList{"a.dmp", "X.DMP"}));
    EXPECT_EQ(MatchingFileNames(dir.path(), "exp"), (QStringList{"exp"}));
}

TEST(DialogBoxRules, OnDiskSpellingFollowsTheStoredName) {
    TempDir dir;
    WriteFile(dir.file("X.DMP"), "x");
    EXPECT_EQ(OnDiskSpelling(dir.path() + "/x.dmp"), dir.path() + "/X.DMP");
    EXPECT_EQ(OnDiskSpelling(dir.path() + "/X.DMP"), dir.path() + "/X.DMP");
    EXPECT_EQ(OnDiskSpelling(dir.path() + "/missing.dmp"), dir.path() + "/missing.dmp");
}

TEST(DialogBoxRules, SettingsFileSitsInTheApplicationFolder) {
    SetAppPath("/opt/velmora");
    EXPECT_EQ(DialogBoxIniFileName(), "/opt/velmora/DialogBox.ini");
    SetAppPath("/opt/velmora/");
    EXPECT_EQ(DialogBoxIniFileName(), "/opt/velmora/DialogBox.ini");
    SetAppPath("");
}
