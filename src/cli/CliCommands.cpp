#include "CliCommands.h"

#include "ClsOracleControl.h"
#include "CliOutput.h"
#include "CliPasswords.h"
#include "ConnectionList.h"
#include "InputChecks.h"
#include "basPathSearch.h"
#include "OperationSteps.h"
#include "RestoreLogic.h"
#include "SettingKeys.h"
#include "TransferLogic.h"
#include "UserRestore.h"
#include "UserScreensLogic.h"
#include "UserStatements.h"
#include "UtilityInterrupt.h"
#include "basOraCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <optional>

namespace {

// What the command line reports: the screens' texts where a screen has one, the login dialog's for the logon.
namespace Text {
const QString kConnect = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽの接続");
const QString kVerifyDump = QStringLiteral("ﾀﾞﾝﾌﾟﾌｧｲﾙの確認");
const QString kSafetyExport = QStringLiteral("退避ｴｸｽﾎﾟｰﾄ");
const QString kPutBack = QStringLiteral("ﾕｰｻﾞｰを復元前の状態に戻す");
const QString kInterrupted = QStringLiteral("中断しました");
const QString kExport = QStringLiteral("ｴｸｽﾎﾟｰﾄ");
const QString kImport = QStringLiteral("ｲﾝﾎﾟｰﾄ");
QString Drop(const QString& user) { return AboutUser(user, QStringLiteral("の削除")); }
QString LogonRefused(const QString& user) { return QStringLiteral("ﾕｰｻﾞｰ ") + user + QStringLiteral(" としてﾛｸﾞｵﾝできません"); }
QString UserCount(qsizetype count) { return QStringLiteral("ﾕｰｻﾞｰ %1 件").arg(count); }
}  // namespace Text

// CreateUser's error for its first step, the logon as the user itself (restore) or as the
// reference user (create-user): the administrator's logon has worked just before.
constexpr qint64 kCreateUserLogonStep = CreateUserErrorNumber(1);

bool IsCreateUserStep(const std::optional<RaisedError>& error, qint64 number) {
    return error && error->source() == QLatin1String("CreateUser") && error->number() == number;
}

std::exception_ptr AsPointer(const std::optional<RaisedError>& error) {
    return error ? std::make_exception_ptr(*error) : nullptr;
}

// The passwords a command needs, in the order it asks for them.
struct Passwords {
    QString administrator;
    QString user;     // restore: the user's current one; create-user: the reference user's
    QString newUser;  // create-user
};

std::optional<Passwords> ReadPasswords(const CliOptions& o, CliOutput& out) {
    Passwords p;
    auto read = [&](const char* variable, const QString& whose, QString& into) {
        const std::optional<QString> password = ReadPassword(variable, whose + QStringLiteral(" のﾊﾟｽﾜｰﾄﾞ: "));
        if (!password) {
            out.Failed(QStringLiteral("no password for %1: set %2 or run on a terminal").arg(whose, variable), {});
            return false;
        }
        into = *password;
        return true;
    };
    if (o.connect.password && !o.connect.password->isEmpty())
        p.administrator = *o.connect.password;
    else if (!read(CliPassword::kAdministrator, o.connect.user.toUpper(), p.administrator))
        return std::nullopt;
    if (o.command == CliCommand::Restore && !read(CliPassword::kUser, o.user, p.user)) return std::nullopt;
    if (o.command == CliCommand::CreateUser &&
        (!read(CliPassword::kUser, o.like, p.user) || !read(CliPassword::kNewUser, o.user, p.newUser)))
        return std::nullopt;
    return p;
}

// The administrator's logon, as the login dialog opens the shared session. Open afterwards.
bool Connect(const CliOptions& o, const QString& password, CliOutput& out) {
    gUserName = o.connect.user;
    gPassword = password;
    gHostString = o.connect.host;
    out.Step(Text::kConnect + QStringLiteral(": ") + gUserName + QLatin1Char('@') + gHostString);
    try {
        OraOpen();
        return true;
    } catch (...) {
        out.Failed(kConnectFailed, {}, std::current_exception());
        OraClose();
        return false;
    }
}

// A screen's checks (the first failure reported with the input it concerns, under the screen's
// failure text), then the administrator's logon; the shared session is closed again for the run,
// as the screens' run frame closes it. False when either failed.
bool ChecksAndLogon(const InputChecks& checks, const QMap<QString, QString>& inputs, const QString& failureText,
                    const CliOptions& o, const Passwords& passwords, CliOutput& out) {
    if (const InputCheck* failed = FirstFailedCheck(checks)) {
        const QString input = inputs.value(failed->field);
        out.Failed(failureText, input.isEmpty() ? failed->message : failed->message + QStringLiteral(": ") + input);
        return false;
    }
    if (!Connect(o, passwords.administrator, out)) return false;
    OraClose();
    return true;
}

// The tool of the command: --imp / --exp, else the default.
QString ToolOf(const CliOptions& o, const SettingKey& key, const QString& name) {
    return o.tool.isEmpty() ? DefaultToolPath(key, name) : o.tool;
}

int FailedStatus(const UtilityInterrupt& interrupt, CliOutput& out) {
    if (!interrupt.Requested()) return CliExit::kFailed;
    out.Failed(Text::kInterrupted, {});
    return interrupt.ExitStatus();
}

// ---- restore -------------------------------------------------------------------------------------

QString StopCause(const RestoreOutcome& outcome, const QString& user) {
    if (!outcome.cause.isEmpty()) return outcome.cause;
    if (IsCreateUserStep(outcome.error, kCreateUserLogonStep)) return Text::LogonRefused(user);
    // As the restore screen: the connected-user line only when the database says so.
    if (UserConnectedElsewhere(outcome)) return RestoreText::kUserConnected;
    return outcome.error ? outcome.error->description() : QString();
}

int Restore(const CliOptions& o, const Passwords& passwords, CliOutput& out) {
    const QString tool = ToolOf(o, SettingKeys::kImportExe, QStringLiteral("imp"));
    const RestoreInputs inputs{o.dump, o.user, passwords.user, tool};
    // The restore screen's own checks, then the restore operation's, which refuse before any change.
    if (!ChecksAndLogon(RestoreChecks(inputs), {{QStringLiteral("txtDMPFile"), o.dump}, {QStringLiteral("txtImport"), tool}},
                        RestoreText::kRestoreStopped, o, passwords, out))
        return CliExit::kFailed;

    UtilityInterrupt interrupt;
    ClsOracleControl control;
    UserRestore restore;
    StepPrinter steps(RestoreStepPanel(), out);
    int stepCounter = 0;
    QObject::connect(&control, &ClsOracleControl::Progress, [&] {
        stepCounter = NextStepCounter(stepCounter);
        steps.Show(stepCounter);
    });
    QObject::connect(&control, &ClsOracleControl::Initialize, [&] { stepCounter = 0; });
    QObject::connect(&control, &ClsOracleControl::ToolOutput, [&](const QString& line) { out.ToolLine(line); });
    QObject::connect(&restore, &UserRestore::PhaseStarted, [&](RestorePhase phase) {
        switch (phase) {
        case RestorePhase::Verify:
            steps.Show(0);
            out.SubStep(Text::kVerifyDump + QStringLiteral(": ") + o.dump);
            break;
        case RestorePhase::Recreate: break;
        case RestorePhase::SafetyExport: out.SubStep(Text::kSafetyExport); break;
        case RestorePhase::Import:
            // As the screen does before the import: the step after the last one of CreateUser.
            stepCounter = NextStepCounter(kImportStep - 1);
            steps.Show(stepCounter);
            break;
        case RestorePhase::PutBack:
            interrupt.Resume();
            out.Step(Text::kPutBack);
            break;
        }
    });
    const RestoreOutcome outcome =
        restore.Run(control, {o.connect.host, o.user, passwords.user, o.dump, tool, QString()});

    switch (outcome.result) {
    case RestoreOutcome::Restored:
        out.Done(RestoreText::kRestoreDone + QStringLiteral(": ") + o.user + QLatin1Char('@') + o.connect.host +
                 QStringLiteral(" ← ") + outcome.dumpFile);
        return CliExit::kDone;
    case RestoreOutcome::Refused:
    case RestoreOutcome::Stopped:
        out.Failed(RestoreText::kRestoreStopped, StopCause(outcome, o.user), AsPointer(outcome.error));
        break;
    case RestoreOutcome::PutBack:
        out.Failed(RestoreText::kRestoreFailed, outcome.cause, AsPointer(outcome.error));
        break;
    case RestoreOutcome::NotPutBack:
        out.Failed(RestoreText::kRestoreFailed, outcome.cause, AsPointer(outcome.error));
        if (outcome.putBackError) out.ErrorOnly(AsPointer(outcome.putBackError));
        break;
    }
    return FailedStatus(interrupt, out);
}

// ---- export and import ---------------------------------------------------------------------------

// The dumps of the user in the folder, named as DMPExport names them: user "@" host "_" time ".DMP".
QSet<QString> DumpsOf(const QString& folder, const QString& user, const QString& host) {
    const QStringList names =
        QDir(folder).entryList({user + QLatin1Char('@') + host + QStringLiteral("_*.DMP")}, QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

int Export(const CliOptions& o, const Passwords& passwords, CliOutput& out) {
    const QString tool = ToolOf(o, SettingKeys::kExportExe, QStringLiteral("exp"));
    if (!ChecksAndLogon(ExportChecks({o.user, tool, o.dir}),
                        {{QStringLiteral("txtExport"), tool}, {QStringLiteral("txtDMPPath"), o.dir}}, ExportText::kFailed,
                        o, passwords, out))
        return CliExit::kFailed;

    const QString folder = ExportDumpFolder(o.dir);
    const QSet<QString> before = DumpsOf(folder, o.user, o.connect.host);
    UtilityInterrupt interrupt;
    ClsOracleControl control;
    QObject::connect(&control, &ClsOracleControl::ToolOutput, [&](const QString& line) { out.ToolLine(line); });
    // The values the export screen hands over.
    control.Connection = o.connect.host;
    control.FromUser = o.user;
    control.DmpPath = folder;
    control.ExportExePath = ToolToRun(tool);
    out.Step(Text::kExport + QStringLiteral(": ") + o.user + QStringLiteral(" → ") + folder);
    try {
        control.DMPExport();
    } catch (...) {
        out.Failed(ExportText::kFailed, {}, std::current_exception());
        return FailedStatus(interrupt, out);
    }
    QStringList made = (DumpsOf(folder, o.user, o.connect.host) - before).values();
    made.sort();
    out.Done(ExportText::kDone + QStringLiteral(": ") + (made.isEmpty() ? folder : folder + made.constLast()));
    return CliExit::kDone;
}

int Import(const CliOptions& o, const Passwords& passwords, CliOutput& out) {
    const QString tool = ToolOf(o, SettingKeys::kImportExe, QStringLiteral("imp"));
    if (!ChecksAndLogon(ImportChecks({o.dump, o.from, o.to, tool}),
                        {{QStringLiteral("txtDMPFile"), o.dump}, {QStringLiteral("txtImport"), tool}},
                        ImportText::kFailed, o, passwords, out))
        return CliExit::kFailed;

    UtilityInterrupt interrupt;
    ClsOracleControl control;
    QObject::connect(&control, &ClsOracleControl::ToolOutput, [&](const QString& line) { out.ToolLine(line); });
    // The values the import screen hands over: the dump as spelled on disk (absolute: a name without
    // a folder is the file of the current folder, and the log goes beside it), the tool checked.
    control.Connection = o.connect.host;
    control.FromUser = o.from;
    control.ToUser = o.to;
    control.DmpPath = QFileInfo(OnDiskSpelling(o.dump)).absoluteFilePath();
    control.ImportExePath = ToolToRun(tool);
    out.Step(Text::kImport + QStringLiteral(": ") + control.DmpPath + QStringLiteral(" (") + o.from +
             QStringLiteral(" → ") + o.to + QLatin1Char(')'));
    try {
        control.DMPImport();
    } catch (...) {
        out.Failed(ImportText::kFailed, {}, std::current_exception());
        return FailedStatus(interrupt, out);
    }
    out.Done(ImportText::kDone + QStringLiteral(": ") + o.from + QStringLiteral(" → ") + o.to);
    return CliExit::kDone;
}

// ---- users ---------------------------------------------------------------------------------------

int CreateUser(const CliOptions& o, const Passwords& passwords, CliOutput& out) {
    const CreateUserInputs inputs{o.like, passwords.user, o.user, passwords.newUser};
    if (!ChecksAndLogon(CreateUserChecks(inputs), {{QStringLiteral("txtToUser"), o.user}}, CreateUserText::kFailed, o,
                        passwords, out))
        return CliExit::kFailed;
    ClsOracleControl control;
    StepPrinter steps(CreateUserStepPanel(), out);
    int stepCounter = 0;
    QObject::connect(&control, &ClsOracleControl::Progress, [&] { steps.Show(++stepCounter); });
    QObject::connect(&control, &ClsOracleControl::Initialize, [&] { stepCounter = 0; });
    control.Connection = o.connect.host;
    control.ToUser = o.user;
    control.ToPassword = passwords.newUser;
    control.FromUser = o.like;
    control.FromPassword = passwords.user;
    steps.Show(0);
    try {
        control.CreateUser();
    } catch (const RaisedError& e) {
        const QString cause =
            IsCreateUserStep(e, kCreateUserLogonStep) ? Text::LogonRefused(o.like) : QString();
        out.Failed(CreateUserText::kFailed, cause, std::current_exception());
        return CliExit::kFailed;
    } catch (...) {
        out.Failed(CreateUserText::kFailed, {}, std::current_exception());
        return CliExit::kFailed;
    }
    out.Done(CreateUserDone(o.user) + QStringLiteral(" (") + o.like + QStringLiteral(" と同じ権限、ﾛｰﾙ、ﾃｰﾌﾞﾙｽﾍﾟｰｽ)"));
    return CliExit::kDone;
}

int DropUser(const CliOptions& o, const Passwords& passwords, CliOutput& out) {
    if (!ChecksAndLogon(DropUserChecks(o.user), {}, DropUserFailed(o.user), o, passwords, out)) return CliExit::kFailed;
    ClsOracleControl control;
    control.Connection = o.connect.host;
    control.FromUser = o.user;
    // The question of the screen, answered by --cascade instead of a person.
    control.ConfirmCascade = [&](const QString& line1, const QString&) {
        if (o.cascade) out.SubStep(line1 + QStringLiteral(": CASCADE"));
        return o.cascade;
    };
    out.Step(Text::Drop(o.user));
    try {
        control.DropUser();
    } catch (...) {
        // Without --cascade the database's own refusal says why, not the refused question.
        const std::exception_ptr error = !o.cascade && control.DropRefusal
                                             ? std::make_exception_ptr(*control.DropRefusal)
                                             : std::current_exception();
        out.Failed(DropUserFailed(o.user), {}, error);
        OraClose();
        return CliExit::kFailed;
    }
    out.Done(DropUserDone(o.user));
    return CliExit::kDone;
}

int Users(const CliOptions& o, const Passwords& passwords, CliOutput& out) {
    if (!Connect(o, passwords.administrator, out)) return CliExit::kFailed;
    QStringList names;
    try {
        names = FillUserList();
    } catch (...) {
        out.Failed(QStringLiteral("ﾕｰｻﾞｰ一覧を読めません"), {}, std::current_exception());
        OraClose();
        return CliExit::kFailed;
    }
    OraClose();
    for (const QString& name : names) out.Result(name);
    out.Done(Text::UserCount(names.size()));
    return CliExit::kDone;
}

}  // namespace

QString DefaultToolPath(const SettingKey& key, const QString& name) {
    const QString stored = ReadSetting(key).trimmed();
    if (!stored.isEmpty()) return stored;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

int RunCommand(const CliOptions& options) {
    CliOutput out(CommandName(options.command), options.quiet);
    const std::optional<Passwords> passwords = ReadPasswords(options, out);
    if (!passwords) return CliExit::kUsage;
    try {
        switch (options.command) {
        case CliCommand::Restore: return Restore(options, *passwords, out);
        case CliCommand::Export: return Export(options, *passwords, out);
        case CliCommand::Import: return Import(options, *passwords, out);
        case CliCommand::CreateUser: return CreateUser(options, *passwords, out);
        case CliCommand::DropUser: return DropUser(options, *passwords, out);
        case CliCommand::Users: return Users(options, *passwords, out);
        }
    } catch (...) {
        // The operations report their own failures; anything else still ends as a failure, not a crash.
        out.Failed(QStringLiteral("失敗しました"), {}, std::current_exception());
        OraClose();
    }
    return CliExit::kFailed;
}
