// The error line a screen leaves on standard error, and the settings-key table's reads and writes.
#include "ErrorLog.h"
#include "RaisedError.h"
#include "SettingKeys.h"
#include "TempDir.h"
#include "basIniControl.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

template <class E>
std::exception_ptr Raised(E error) {
    try {
        throw error;
    } catch (...) {
        return std::current_exception();
    }
}

TEST(ErrorLine, NumberSourceAndDescriptionOnOneLine) {
    const struct {
        std::exception_ptr error;
        const char* line;
    } cases[] = {
        {Raised(RaisedError(kProgramError, "DMPExport", "ｴｸｽﾎﾟｰﾄに失敗\nexit 1")),
         "ｴｸｽﾎﾟｰﾄ: error 800403E9 (DMPExport): ｴｸｽﾎﾟｰﾄに失敗 / exit 1"},
        {Raised(RaisedError(1017, "OraSession", "ORA-01017: invalid username/password; logon denied")),
         "ｴｸｽﾎﾟｰﾄ: error 1017 (OraSession): ORA-01017: invalid username/password; logon denied"},
        {Raised(std::runtime_error("disk full")), "ｴｸｽﾎﾟｰﾄ: error: disk full"},
        {Raised(42), "ｴｸｽﾎﾟｰﾄ: unknown error"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorLine(QString::fromUtf8("ｴｸｽﾎﾟｰﾄ"), c.error), QString::fromUtf8(c.line));
}

TEST(AsRaisedError, KeepsTheProgramsErrorAndNamesTheSourceOfAnyOther) {
    const RaisedError kept = AsRaisedError(Raised(RaisedError(1940, "OraDatabase", "ORA-01940")), "UserRestore");
    EXPECT_EQ(kept.number(), 1940);
    EXPECT_EQ(kept.source(), "OraDatabase");
    const RaisedError other = AsRaisedError(Raised(std::runtime_error("disk full")), "UserRestore");
    EXPECT_EQ(other.number(), kProgramError);
    EXPECT_EQ(other.source(), "UserRestore");
    EXPECT_EQ(other.description(), "disk full");
    EXPECT_EQ(AsRaisedError(Raised(42), "UserRestore").description(), "unknown error");
}

TEST(SettingKeys, ScrambledKeysAreStoredScrambledAndReadPlain_WritesKeepTheirOrder) {
    TempDir app;
    SetAppPath(app.path());
    WriteSettings({{SettingKeys::kRestoreUser, "SCOTT"}, {SettingKeys::kRestorePassword, "tiger"}});
    EXPECT_EQ(IniRead(SettingsFileName(), "restore", "user"), "SCOTT");
    EXPECT_EQ(IniRead(SettingsFileName(), "Restore", "Password"), PasswordChange("SET", "tiger"));
    EXPECT_EQ(ReadSetting(SettingKeys::kRestorePassword), "tiger");
    EXPECT_EQ(ReadSetting(SettingKeys::kExportUser), "");
    EXPECT_LT(ReadFile(SettingsFileName()).indexOf("USER"), ReadFile(SettingsFileName()).indexOf("Password"));
    SetAppPath(QString());
}

}  // namespace
