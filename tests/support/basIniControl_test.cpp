#include "RaisedError.h"
#include "TempDir.h"
#include "basIniControl.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Owner, group and other bits; the "user" bits of QFile describe the caller, not the file.
constexpr QFileDevice::Permissions kModeBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
    QFileDevice::ExeOther;

QFileDevice::Permissions modeOf(const QString& path) { return QFile::permissions(path) & kModeBits; }

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

class SettingsFile : public ::testing::Test {
protected:
    TempDir dir;
    QString ini = dir.file("Velmora.ini");
};

TEST_F(SettingsFile, MissingFile_ReadsEmptyWithoutCreatingIt_FirstWriteCreatesOwnerReadOnlyFile) {
    EXPECT_EQ(IniRead(ini, "PREV", "User"), "");
    EXPECT_FALSE(QFile::exists(ini));

    EXPECT_TRUE(IniWrite(ini, "PREV", "User", "SYSTEM"));
    EXPECT_EQ(ReadFile(ini), QByteArray("[PREV]\nUser=SYSTEM\n"));
    EXPECT_EQ(modeOf(ini), QFileDevice::ReadOwner);
    EXPECT_EQ(IniRead(ini, "PREV", "User"), "SYSTEM");
    EXPECT_EQ(IniRead(ini, "PREV", "Pass"), "");
    EXPECT_EQ(IniRead(ini, "Export", "User"), "");
    // The atomic replace leaves no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Velmora.ini"});
}

TEST_F(SettingsFile, ReadOnlyFile_IsWrittenAndStaysReadOnly) {
    WriteFile(ini, "[PREV]\nUser=A\n");
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(ini, readOnly));

    EXPECT_TRUE(IniWrite(ini, "PREV", "User", "B"));
    EXPECT_EQ(IniRead(ini, "PREV", "User"), "B");
    EXPECT_EQ(modeOf(ini), readOnly);

    // A writable file is left without any write bit, its other bits kept.
    ASSERT_TRUE(QFile::setPermissions(ini, readOnly | QFileDevice::WriteOwner | QFileDevice::WriteGroup));
    EXPECT_TRUE(IniWrite(ini, "PREV", "User", "C"));
    EXPECT_EQ(modeOf(ini), readOnly);
}

TEST_F(SettingsFile, HandEditedFile_KeepsEveryOtherByteOnWrite) {
    WriteFile(ini,
              "\xEF\xBB\xBF; settings\r\n"
              "\r\n"
              "[prev]\r\n"
              "  USER = old  \r\n"
              "; a comment inside\r\n"
              "Session=db1\r\n"
              "\r\n"
              "[Export]\r\n"
              "EXE=/opt/exp\r\n"
              "junk \xFF\xFE line\r\n"
              "DMP=/dumps");
    EXPECT_EQ(IniRead(ini, "PREV", "User"), "old");
    EXPECT_EQ(IniRead(ini, "export", "dmp"), "/dumps");

    EXPECT_TRUE(IniWrite(ini, "PREV", "user", "new"));
    EXPECT_TRUE(IniWrite(ini, "Prev", "Pass", "RST"));
    EXPECT_TRUE(IniWrite(ini, "Export", "USER", "SCOTT"));
    EXPECT_TRUE(IniWrite(ini, "Import", "EXE", "/opt/imp"));

    EXPECT_EQ(ReadFile(ini), QByteArray("\xEF\xBB\xBF; settings\r\n"
                                        "\r\n"
                                        "[prev]\r\n"
                                        "  USER =new\r\n"
                                        "; a comment inside\r\n"
                                        "Session=db1\r\n"
                                        "Pass=RST\r\n"
                                        "\r\n"
                                        "[Export]\r\n"
                                        "EXE=/opt/exp\r\n"
                                        "junk \xFF\xFE line\r\n"
                                        "DMP=/dumps\r\n"
                                        "USER=SCOTT\r\n"
                                        "[Import]\r\n"
                                        "EXE=/opt/imp\r\n"));
    EXPECT_EQ(IniRead(ini, "PREV", "USER"), "new");
    EXPECT_EQ(IniRead(ini, "PREV", "Session"), "db1");
}

struct ReadCase {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
};

class IniReadRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadRules, ReadsAsTheProfileFunctionsDo) {
    TempDir dir;
    const QString ini = WriteFile(dir.file("a.ini"), GetParam().file);
    EXPECT_EQ(IniRead(ini, q(GetParam().section), q(GetParam().key)), q(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadRules,
    ::testing::Values(
        ReadCase{"CaseOfNames", "[Session]\nList=x\n", "SESSION", "list", "x"},
        ReadCase{"BlanksAroundNames", "  [ PREV ]  \n  User   =  a b  \n", "PREV", "User", "a b"},
        ReadCase{"TabsInValueKept", "[S]\nK= \ta\tb\t \n", "S", "K", "\ta\tb\t"},
        ReadCase{"QuotesStripped", "[S]\nK= \" a \" \n", "S", "K", " a "},
        ReadCase{"LoneQuoteKept", "[S]\nK=\"a\n", "S", "K", "\"a"},
        ReadCase{"SplitAtFirstEquals", "[S]\nK=a=b\n", "S", "K", "a=b"},
        ReadCase{"NoTrailingComments", "[S]\nK=v ; c\n", "S", "K", "v ; c"},
        ReadCase{"CommentLineIgnored", "[S]\n;K=c\nK=v\n", "S", "K", "v"},
        ReadCase{"FirstDuplicateWins", "[S]\nk=1\nK=2\n", "S", "K", "1"},
        ReadCase{"DuplicateSectionSearched", "[S]\na=1\n[T]\nK=t\n[s]\nK=2\n", "S", "K", "2"},
        ReadCase{"OtherSectionNotSeen", "[S]\na=1\n[T]\nK=t\n", "S", "K", ""},
        ReadCase{"KeyBeforeAnySection", "K=v\n[S]\n", "S", "K", ""},
        ReadCase{"MissingSection", "[S]\nK=v\n", "X", "K", ""},
        ReadCase{"CrLfAndBom", "\xEF\xBB\xBF[S]\r\nK=v\r\n", "S", "K", "v"},
        ReadCase{"LastLineWithoutEnd", "[S]\nK=v", "S", "K", "v"},
        ReadCase{"CrOnlyLineEnds", "[T]\rK=t\r[S]\ra=1\rK=v\r", "S", "K", "v"},
        ReadCase{"MixedLineEnds", "[S]\ra=1\r\nb=2\nK=v", "S", "K", "v"},
        ReadCase{"JapaneseNames", "[設定]\nユーザー=管理者\n", "設定", "ユーザー", "管理者"},
        ReadCase{"GarbageBytes", "\xFF\xFE\x80\n[S]\n\xC3\x28=1\nK=v\n", "S", "K", "v"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, LongValue_ReadsBackWhole) {
    const QString longValue = QString(300, u'x');
    EXPECT_TRUE(IniWrite(ini, "Session", "LIST", longValue));
    EXPECT_EQ(IniRead(ini, "Session", "LIST"), longValue);
}

TEST_F(SettingsFile, ConnectionList_SurvivesWriteAndRead) {
    const QString tabs10(10, u'\t');
    const QString emptyPassword = "db1" + tabs10 + "u1" + "\t";
    EXPECT_TRUE(IniWrite(ini, "Session", "LIST", emptyPassword));
    EXPECT_EQ(IniRead(ini, "Session", "LIST"), emptyPassword);

    // Many entries with scrambled passwords, one ending in a blank ("/" scrambles to " ").
    QStringList entries;
    for (int i = 0; i < 20; ++i)
        entries << QString("host%1").arg(i) + tabs10 + "SCOTT" + "\t" + PasswordChange("SET", "tiger/");
    const QString list = entries.join(QChar(1));
    EXPECT_TRUE(IniWrite(ini, "Session", "LIST", list));
    EXPECT_EQ(IniRead(ini, "Session", "LIST"), list);
}

TEST_F(SettingsFile, ValuesTheReaderWouldAlter_AreStoredSoTheyReadBackUnchanged) {
    for (const QString& value : {q(" lead"), q("trail "), q("\"quoted\""), q("\" \""), q("\""), q("")}) {
        EXPECT_TRUE(IniWrite(ini, "S", "K", value));
        EXPECT_EQ(IniRead(ini, "S", "K"), value) << value.toStdString();
    }
    const QString password = "1pass/";  // scrambles to text that starts with '"' and ends in a blank
    EXPECT_TRUE(IniWrite(ini, "PREV", "Pass", PasswordChange("SET", password)));
    EXPECT_EQ(PasswordChange("RESET", IniRead(ini, "PREV", "Pass")), password);
}

TEST_F(SettingsFile, ValueWithLineEnd_IsRefusedAndFileUnchanged) {
    ASSERT_TRUE(IniWrite(ini, "S", "K", "kept"));
    const QByteArray before = ReadFile(ini);
    EXPECT_FALSE(IniWrite(ini, "S", "K", "a\n[X]\nK=b"));
    EXPECT_FALSE(IniWrite(ini, "S", "K", "a\rb"));
    EXPECT_FALSE(IniWrite(ini, "S\n", "K", "a"));
    EXPECT_FALSE(IniWrite(ini, "S", "K=1", "a"));
    EXPECT_FALSE(IniWrite(ini, "S", "", "a"));
    EXPECT_EQ(ReadFile(ini), before);
    EXPECT_EQ(modeOf(ini), QFileDevice::ReadOwner);
}

TEST_F(SettingsFile, WriteIntoMissingFolderOrOntoAFolder_FailsQuietly) {
    EXPECT_FALSE(IniWrite(dir.file("missing/Velmora.ini"), "S", "K", "v"));
    EXPECT_FALSE(QFile::exists(dir.file("missing")));

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    const QFileDevice::Permissions before = modeOf(dir.file("folder.ini"));
    EXPECT_FALSE(IniWrite(dir.file("folder.ini"), "S", "K", "v"));
    EXPECT_EQ(modeOf(dir.file("folder.ini")), before);
    EXPECT_EQ(IniRead(dir.file("folder.ini"), "S", "K"), "");
}

TEST_F(SettingsFile, CrOnlyFile_KeepsItsLineEndsWhenAValueIsAdded) {
    WriteFile(ini, "[S]\rA=1\r");
    ASSERT_TRUE(IniWrite(ini, "S", "B", "2"));
    ASSERT_TRUE(IniWrite(ini, "T", "C", "3"));
    EXPECT_EQ(ReadFile(ini), QByteArray("[S]\rA=1\rB=2\r[T]\rC=3\r"));
    EXPECT_EQ(IniRead(ini, "S", "A"), "1");
}

TEST(SettingsFileName, IsTheApplicationFolderWithOneSeparator) {
    SetAppPath("/opt/velmora");
    EXPECT_EQ(SettingsFileName(), "/opt/velmora/Velmora.ini");
    SetAppPath("/");
    EXPECT_EQ(SettingsFileName(), "/Velmora.ini");
    SetAppPath("");
}

// The environment variable set for the life of the object, then put back as it was.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }
private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(SettingsFolder, BesideTheProgramOnlyWhenAVelmoraIniStandsThere) {
    TempDir config, program;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_FALSE(IsPortableFolder(program.path()));
    EXPECT_EQ(SettingsFolderFor(program.path()), config.path() + "/velmora");

    // A folder named Velmora.ini is no settings file.
    ASSERT_TRUE(QDir(program.path()).mkdir("Velmora.ini"));
    EXPECT_EQ(SettingsFolderFor(program.path()), config.path() + "/velmora");
    ASSERT_TRUE(QDir(program.path()).rmdir("Velmora.ini"));

    WriteFile(program.file("Velmora.ini"), "[PREV]\n");
    EXPECT_TRUE(IsPortableFolder(program.path()));
    EXPECT_EQ(SettingsFolderFor(program.path()), program.path());
    // Without an application object there is no program folder: the user's folder it is.
    EXPECT_EQ(SettingsFolderFor(QString()), config.path() + "/velmora");
}

TEST(SettingsFolder, WithoutXdgConfigHome_IsUnderDotConfig) {
    TempDir home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    ScopedEnv xdg("XDG_CONFIG_HOME", "");
    EXPECT_EQ(SettingsFolderFor(QString()), home.path() + "/.config/velmora");
}

TEST(SettingsFolder, IsCreatedForItsOwnerAlone_AndTheFirstWriteSucceeds) {
    TempDir config;
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().toUtf8());
    SetAppPath("");
    ASSERT_EQ(AppPath(), config.path() + "/velmora");
    ASSERT_TRUE(PrepareAppPath());
    EXPECT_EQ(modeOf(AppPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(IniWrite(SettingsFileName(), "PREV", "User", "SYSTEM"));
    EXPECT_EQ(IniRead(config.path() + "/velmora/Velmora.ini", "PREV", "User"), "SYSTEM");
    EXPECT_TRUE(PrepareAppPath());  // an existing folder is fine
}

struct ScrambleCase {
    const char* mode;
    const char* text;
    const char* expected;
};

TEST(PasswordChange, ModesAndExamples) {
    for (const ScrambleCase& c : {ScrambleCase{"set", "abc", "RST"}, ScrambleCase{"RESET", "RST", "abc"},
                                  ScrambleCase{"Set", " ~", "\x11o"}, ScrambleCase{"", "abc", ""},
                                  ScrambleCase{"SETX", "abc", ""}, ScrambleCase{"SET", "", ""}})
        EXPECT_EQ(PasswordChange(q(c.mode), q(c.text)), q(c.expected)) << c.mode << " " << c.text;
}

TEST(PasswordChange, RoundTripsAsciiAndJapanese) {
    QString ascii;
    for (char16_t c = 32; c < 127; ++c) ascii += QChar(c);
    for (const QString& text : {ascii, q("パスワード漢字ｱｲｳﾞ"), q("鍵🔑𠀋")}) {
        const QString scrambled = PasswordChange("SET", text);
        EXPECT_NE(scrambled, text);
        EXPECT_EQ(scrambled.toUcs4().size(), text.toUcs4().size());
        EXPECT_TRUE(scrambled.isValidUtf16());
        EXPECT_EQ(PasswordChange("RESET", scrambled), text);
        EXPECT_EQ(PasswordChange("SET", PasswordChange("RESET", text)), text);
    }
}

TEST(PasswordChange, StoredAndPlainPasswords_AreEmptyForTextThatCannotBeConverted) {
    EXPECT_EQ(StoredPassword("abc"), "RST");
    EXPECT_EQ(PlainPassword("RST"), "abc");
    EXPECT_EQ(StoredPassword(q("ab") + QChar(0x0E)), "");     // would go below 0
    EXPECT_EQ(PlainPassword(QString(QChar(0xD7F5))), "");     // would land in the surrogates
}

TEST(PasswordChange, CodeLeavingTheValidRange_RaisesOverflow) {
    const struct {
        const char* mode;
        QString text;
    } cases[] = {
        {"SET", QString(QChar(0x0E))},                // below 0
        {"SET", q("ab") + QChar(0xE00E)},             // into the surrogates
        {"RESET", QString(QChar(0xD7F5))},            // into the surrogates
        {"RESET", QString::fromUcs4(U"\U0010FFFA")},  // above the last code point
    };
    for (const auto& c : cases) {
        try {
            PasswordChange(c.mode, c.text);
            ADD_FAILURE() << "no error for " << c.mode;
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.number(), kErrOverflow);
            EXPECT_EQ(e.source(), "PasswordChange");
        }
    }
    EXPECT_EQ(PasswordChange("SET", QString(QChar(0x0F))), QString(QChar(0)));  // lowest code still valid

    // Half of a surrogate pair is no character at all: refused rather than shifted.
    try {
        PasswordChange("SET", q("a") + QChar(0xD83D));
        ADD_FAILURE() << "no error for a lone surrogate";
    } catch (const RaisedError& e) {
        EXPECT_EQ(e.number(), kErrInvalidArgument);
    }
}

}  // namespace
