#pragma once

#include "OracleNames.h"
#include "RaisedError.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <thread>
#include <vector>

class ClsOracleControl;

// A restore returns a user to the state held in a dump file, all or nothing:
//  1. it proves first that the import can work: the dump and the import tool are taken with their
//     spelling on disk, the tool is an executable file, and the import tool itself verifies the dump
//     for this user (SHOW=Y with FROMUSER and TOUSER) - any doubt refuses the restore untouched;
//  2. before the user is dropped, it exports the user's current state to a safety dump beside the
//     dump being restored;
//  3. it drops and re-creates the user (ClsOracleControl::CreateUser) and imports the dump;
//  4. when anything after the drop fails it puts the user back from the safety dump with the
//     privileges, roles and tablespaces read before the drop. The safety dump is removed once the
//     user holds either the restored or its former state; a restore that ends otherwise (put-back
//     failed, program killed) leaves it on disk.
// It shows no window: the restore screen and a command line run the same operation.

struct RestoreRequest {
    QString connection;  // host string
    QString user;
    QString password;    // the user's current password, kept for the re-created user
    QString dumpFile;
    QString importTool;
    QString exportTool;  // for the safety export; empty: the export utility beside the import tool
};

enum class RestoreInput { None, DumpFile, User, Password, ImportTool };

enum class RestorePhase { Verify, Recreate, SafetyExport, Import, PutBack };

struct RestoreOutcome {
    enum Result {
        Restored,    // the user holds the dump's state
        Refused,     // the checks before the run refused it: nothing was changed
        Stopped,     // failed before the drop: the user is as it was
        PutBack,     // failed after the drop; the user was put back as it was
        NotPutBack,  // failed after the drop and putting the user back failed too: see safetyDump
    };
    Result result = Refused;
    RestoreInput input = RestoreInput::None;  // the input to correct, when one is at fault
    QString cause;       // one line naming the cause for a person; "" for a failure of CreateUser
    std::optional<RaisedError> error;         // the failure itself
    std::optional<RaisedError> putBackError;  // why putting back failed (NotPutBack)
    QString dumpFile;    // the dump and tool as used: spelled as on disk, a relative path made absolute
    QString importTool;
    QString safetyDump;  // the safety dump's path once it was named (kept on disk for NotPutBack)
};

// The causes a restore names, one line each.
namespace RestoreCause {
inline const QString kFileNotFound = QStringLiteral("指定されたﾌｧｲﾙが見つかりません");
inline const QString kToolNotFound = QStringLiteral("使用ﾂｰﾙのﾊﾟｽが正しくありません");
inline const QString kToolNotExecutable = QStringLiteral("使用ﾂｰﾙに実行の権限がありません");
inline const QString& kBadUserName = kBadUserNameText;
inline const QString kBadPassword = QStringLiteral("ﾊﾟｽﾜｰﾄﾞに \" は使えません");
inline const QString kDumpDamaged = QStringLiteral("ﾀﾞﾝﾌﾟﾌｧｲﾙが壊れています");
inline const QString kNotADump = QStringLiteral("指定されたﾌｧｲﾙはﾀﾞﾝﾌﾟﾌｧｲﾙではありません");
inline const QString kDumpUnreadable = QStringLiteral("ﾀﾞﾝﾌﾟﾌｧｲﾙを読めません");
inline const QString kSafetyExportFailed = QStringLiteral("退避ｴｸｽﾎﾟｰﾄに失敗しました（ﾕｰｻﾞｰは変更していません）");
QString NamesDifferOnlyInCase(const QStringList& names);
QString ExportToolMissing(const QString& path);
QString DumpOfOtherUser(const QString& owner);
QString DumpWithoutUser(const QString& user);
QString UserMissing(const QString& user);
QString AdministratorLogon(const QString& detail);
QString DumpNotVerified(const QString& line);
QString PutBackDone(const QString& user);
QString PutBackFailed(const QString& safetyDump);
}  // namespace RestoreCause

// True when the restore failed because another program keeps the user connected (ORA-01940): the
// one failure the restore's callers name themselves.
bool UserConnectedElsewhere(const RestoreOutcome& outcome);

// The safety dump of a restore: beside the dump, user "@" host "_" yyyyMMddHHmmss "_safety.DMP".
QString SafetyDumpPath(const QString& dumpFile, const QString& user, const QString& host, const QDateTime& at);

// The export utility that belongs to an import utility: the same folder and the name with its
// leading "imp" turned into "exp" in the same letter case ("IMP.EXE" gives "EXP.EXE"); "exp" in
// that folder for a name that does not begin with "imp".
QString ExportToolBeside(const QString& importTool);

// The cause a failed verification run names, from the utility's output lines: the first
// IMP-/EXP-/LRM-/ORA- error line decides. "" when the lines hold no error the restore knows.
struct VerifyRefusal {
    QString cause;
    RestoreInput input = RestoreInput::DumpFile;
};
VerifyRefusal RefusalFromToolOutput(const QStringList& lines, const QString& user);

class UserRestore : public QObject {
    Q_OBJECT
public:
    explicit UserRestore(QObject* parent = nullptr);
    // Waits for the removal of a safety dump that is still under way.
    ~UserRestore() override;

    // Runs the restore through `control`, whose Progress, Initialize and ToolOutput reach whoever
    // listens to it; its properties are set here. The shared session must be closed: CreateUser
    // opens its own in the shared references and leaves them empty. Never raises.
    RestoreOutcome Run(ClsOracleControl& control, const RestoreRequest& request);

signals:
    void PhaseStarted(RestorePhase phase);

private:
    void RemoveSafetyDump(const QString& safetyDump);

    std::vector<std::thread> removals_;
};
