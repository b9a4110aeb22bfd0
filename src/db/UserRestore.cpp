#include "UserRestore.h"

#include "ClsOracleControl.h"
#include "ErrorLog.h"
#include "OracleNames.h"
#include "ToolCommands.h"
#include "ToolRun.h"
#include "UserStatements.h"
#include "basOraCommon.h"
#include "basPathControl.h"
#include "basPathSearch.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString kSource = QStringLiteral("UserRestore");
// The number of CreateUser's error when its drop (step 5) fails.
constexpr qint64 kDropFailed = CreateUserErrorNumber(5);

RestoreOutcome Refusal(RestoreOutcome outcome, RestoreInput input, const QString& cause,
                       std::optional<RaisedError> error = std::nullopt) {
    outcome.result = RestoreOutcome::Refused;
    outcome.input = input;
    outcome.cause = cause;
    outcome.error = error ? *error : RaisedError(kProgramError, kSource, cause);
    return outcome;
}

// Whatever left an operation, as the program's one error type. Call only inside a catch block.
RaisedError CurrentError() { return AsRaisedError(std::current_exception(), kSource); }

// The file a path names, spelled as on disk and made absolute (a name without a folder is the file
// of the current folder, never a program found on the search path); none, with the cause, when it
// names no file or several.
std::optional<QString> FileOnDisk(const QString& path, QString& cause) {
    const QStringList spellings = OnDiskSpellings(path);
    if (spellings.size() == 1) {
        const QFileInfo file(spellings.front());
        return file.isRelative() ? file.absoluteFilePath() : spellings.front();
    }
    if (spellings.isEmpty()) {
        cause = RestoreCause::kFileNotFound;
    } else {
        QStringList names;
        for (const QString& s : spellings) names << GetFileName(s);
        cause = RestoreCause::NamesDifferOnlyInCase(names);
    }
    return std::nullopt;
}

// An executable file, spelled as on disk; "" with the cause otherwise.
QString ExecutableOnDisk(const QString& path, QString& cause) {
    const std::optional<QString> file = FileOnDisk(path, cause);
    if (!file) {
        if (cause == RestoreCause::kFileNotFound) cause = RestoreCause::kToolNotFound;
        return QString();
    }
    if (!QFileInfo(*file).isExecutable()) {
        cause = RestoreCause::kToolNotExecutable;
        return QString();
    }
    return *file;
}

bool UserExists(OraDatabase& database, const QString& user) {
    return !database.OpenResultSet(TablespaceQuery(user), 0)->AtEnd();
}

std::shared_ptr<OraDatabase> AdministratorSession(const QString& connection) {
    return CreateOraSession(kOraSessionProgId)->ConnectDatabase(connection, gUserName + "/" + gPassword, 0);
}

// The log of a tool run on the safety dump: prefix + its name with ".log" for ".DMP", beside it.
QString SafetyLog(const QString& safetyDump, const QString& prefix) {
    QString base = GetFileName(safetyDump);
    base.chop(QStringLiteral(".DMP").size());
    return GetFolderName(safetyDump) + prefix + base + ".log";
}


}  // namespace

namespace RestoreCause {

QString NamesDifferOnlyInCase(const QStringList& names) {
    return QStringLiteral("大文字と小文字だけが違うﾌｧｲﾙが複数あります: ") + names.join(QStringLiteral(", "));
}
QString ExportToolMissing(const QString& path) { return QStringLiteral("退避ｴｸｽﾎﾟｰﾄのﾂｰﾙがありません: ") + path; }
QString DumpOfOtherUser(const QString& owner) {
    return QStringLiteral("ﾀﾞﾝﾌﾟﾌｧｲﾙはﾕｰｻﾞｰ ") + owner + QStringLiteral(" のものです");
}
QString DumpWithoutUser(const QString& user) {
    return QStringLiteral("ﾀﾞﾝﾌﾟﾌｧｲﾙにﾕｰｻﾞｰ ") + user + QStringLiteral(" のﾃﾞｰﾀがありません");
}
QString UserMissing(const QString& user) { return QStringLiteral("ﾕｰｻﾞｰ ") + user + QStringLiteral(" は存在しません"); }
QString AdministratorLogon(const QString& detail) {
    return QStringLiteral("管理者としてﾛｸﾞｵﾝできません") + (detail.isEmpty() ? QString() : ": " + detail);
}
QString DumpNotVerified(const QString& line) { return QStringLiteral("ﾀﾞﾝﾌﾟﾌｧｲﾙを確認できません: ") + line; }
QString PutBackDone(const QString& user) {
    return QStringLiteral("ﾕｰｻﾞｰ ") + user + QStringLiteral(" は復元前の状態に戻しました");
}
QString PutBackFailed(const QString& safetyDump) {
    return QStringLiteral("ﾕｰｻﾞｰを元に戻せませんでした。退避ﾌｧｲﾙ: ") + safetyDump;
}

}  // namespace RestoreCause

bool UserConnectedElsewhere(const RestoreOutcome& outcome) {
    return outcome.error && outcome.error->description().contains(QStringLiteral("ORA-01940"));
}

QString SafetyDumpPath(const QString& dumpFile, const QString& user, const QString& host, const QDateTime& at) {
    return ToolFolder(dumpFile) + DumpBaseName(user, host, at) + QStringLiteral("_safety.DMP");
}

QString ExportToolBeside(const QString& importTool) {
    const QString folder = importTool.contains('/') ? GetFolderName(importTool) : QString();
    QString name = GetFileName(importTool);
    if (name.left(3).compare(QLatin1String("imp"), Qt::CaseInsensitive) != 0) return folder + QStringLiteral("exp");
    const QString exp = QStringLiteral("exp");
    for (int i = 0; i < 3; ++i) name[i] = name[i].isUpper() ? exp[i].toUpper() : exp[i];
    return folder + name;
}

VerifyRefusal RefusalFromToolOutput(const QStringList& lines, const QString& user) {
    using namespace RestoreCause;
    static const QRegularExpression code(QStringLiteral("\\b(IMP|EXP|LRM|ORA)-(\\d{5})"));
    for (const QString& line : lines)
        if (line.contains(QLatin1String("ORA-01435")) || line.contains(QLatin1String("ORA-01918")))
            return {UserMissing(user), RestoreInput::User};

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = code.match(lines[i]);
        if (!m.hasMatch() || m.captured(2) == QLatin1String("00000")) continue;
        const QString line = lines[i].trimmed();
        const QString id = m.captured(1) + "-" + m.captured(2);
        if (id == QLatin1String("IMP-00002")) return {kDumpUnreadable, RestoreInput::DumpFile};
        if (id == QLatin1String("IMP-00010")) return {kNotADump, RestoreInput::DumpFile};
        if (id == QLatin1String("IMP-00008") || id == QLatin1String("IMP-00009"))
            return {kDumpDamaged, RestoreInput::DumpFile};
        if (id == QLatin1String("IMP-00034")) {
            // The owner the file holds: the first quoted name after the error that is not the user.
            static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
            for (qsizetype j = i; j < lines.size(); ++j)
                for (const QRegularExpressionMatch& q : quoted.globalMatch(lines[j]))
                    if (q.captured(1).compare(user, Qt::CaseInsensitive) != 0)
                        return {DumpOfOtherUser(q.captured(1)), RestoreInput::DumpFile};
            return {DumpWithoutUser(user), RestoreInput::DumpFile};
        }
        if (id == QLatin1String("IMP-00058") || id == QLatin1String("IMP-00005") || id == QLatin1String("IMP-00004")) {
            const QString ora = i + 1 < lines.size() && lines[i + 1].contains(QLatin1String("ORA-"))
                                    ? lines[i + 1].trimmed() : line;
            return {AdministratorLogon(ora), RestoreInput::None};
        }
        static const QRegularExpression damage(QStringLiteral("damaged|corrupt|digest|checksum"),
                                               QRegularExpression::CaseInsensitiveOption);
        if (damage.match(line).hasMatch()) return {kDumpDamaged, RestoreInput::DumpFile};
        return {DumpNotVerified(line), RestoreInput::DumpFile};
    }
    return {};
}

UserRestore::UserRestore(QObject* parent) : QObject(parent) {}

UserRestore::~UserRestore() {
    for (std::thread& removal : removals_) removal.join();
}

void UserRestore::RemoveSafetyDump(const QString& safetyDump) {
    // Freeing the blocks of a dump just written takes the file system a while (tens of
    // milliseconds for 130 MB), which the result need not wait for.
    removals_.emplace_back([safetyDump, log = SafetyLog(safetyDump, QStringLiteral("EXP_"))] {
        QFile::remove(safetyDump);
        QFile::remove(log);
    });
}

namespace {

// The checks before anything is changed. Fills the dump, tools and the export tool as used; an
// outcome when they refuse the restore.
std::optional<RestoreOutcome> Preflight(ClsOracleControl& control, const RestoreRequest& request,
                                        RestoreOutcome& outcome, QString& exportTool) {
    using namespace RestoreCause;
    QString cause;
    if (!IsSimpleIdentifier(request.user.trimmed())) return Refusal(outcome, RestoreInput::User, kBadUserName);
    if (!IsQuotablePassword(request.password)) return Refusal(outcome, RestoreInput::Password, kBadPassword);

    const std::optional<QString> dump = FileOnDisk(request.dumpFile, cause);
    if (!dump) return Refusal(outcome, RestoreInput::DumpFile, cause);
    outcome.dumpFile = *dump;

    outcome.importTool = ExecutableOnDisk(request.importTool, cause);
    if (outcome.importTool.isEmpty()) return Refusal(outcome, RestoreInput::ImportTool, cause);

    const QString exportWanted =
        request.exportTool.isEmpty() ? ExportToolBeside(outcome.importTool) : request.exportTool;
    exportTool = ExecutableOnDisk(exportWanted, cause);
    if (exportTool.isEmpty()) return Refusal(outcome, RestoreInput::ImportTool, ExportToolMissing(exportWanted));

    // The import utility verifies the dump for this user without importing anything. Its log goes
    // to a folder of its own: nothing is written beside the dump.
    QTemporaryDir logFolder;
    ToolCommand verify = ImportCommand(outcome.importTool, ToolLogon(gUserName, gPassword, request.connection),
                                       outcome.dumpFile, request.user, request.user,
                                       logFolder.filePath(QStringLiteral("verify.log")));
    verify.arguments << QStringLiteral("SHOW=Y");
    QStringList lines;
    try {
        RunToolAndWait(verify.program, verify.arguments, QString(), kSource, [&](const QString& line) {
            lines << line;
            emit control.ToolOutput(line);
        });
    } catch (const RaisedError& e) {
        const VerifyRefusal refusal = RefusalFromToolOutput(lines, request.user);
        if (refusal.cause.isEmpty())
            return Refusal(outcome, RestoreInput::ImportTool, DumpNotVerified(e.description()), e);
        return Refusal(outcome, refusal.input, refusal.cause, e);
    }
    return std::nullopt;
}

// Makes the user again as it was read before the drop and imports the safety dump into it.
void PutUserBack(ClsOracleControl& control, const RestoreRequest& request, const UserProfile& profile,
                 const QString& safetyDump) {
    {
        const std::shared_ptr<OraDatabase> database = AdministratorSession(request.connection);
        if (UserExists(*database, request.user))
            database->ExecuteStatement(DropUserCascadeStatement(request.user));
        database->ExecuteStatement(CreateUserStatement(request.user, request.password, profile.defaultTablespace,
                                                       profile.temporaryTablespace));
        for (const QString& privilege : profile.privileges)
            database->ExecuteStatement(GrantPrivilegeStatement(privilege, request.user));
        for (const QString& role : profile.roles) database->ExecuteStatement(GrantRoleStatement(role, request.user));
    }
    control.DmpPath = safetyDump;
    control.FromUser = request.user;
    control.ToUser = request.user;
    control.DMPImportLoggedTo(SafetyLog(safetyDump, QStringLiteral("IMP_")));
}

// CreateUser failed at its drop (step 5): was the user dropped after all?
bool StillThere(const RestoreRequest& request) {
    try {
        return UserExists(*AdministratorSession(request.connection), request.user);
    } catch (...) {
        return false;  // unknown: putting back finds out
    }
}

}  // namespace

RestoreOutcome UserRestore::Run(ClsOracleControl& control, const RestoreRequest& request) {
    RestoreOutcome outcome;
    emit PhaseStarted(RestorePhase::Verify);
    QString exportTool;
    try {
        if (auto refused = Preflight(control, request, outcome, exportTool)) return *refused;
    } catch (...) {
        const RaisedError error = CurrentError();
        return Refusal(outcome, RestoreInput::None, RestoreCause::DumpNotVerified(error.description()), error);
    }

    control.Connection = request.connection;
    control.ToUser = request.user;
    control.ToPassword = request.password;
    control.FromUser.clear();  // restore mode: the user is its own model
    control.FromPassword.clear();
    control.DmpPath = outcome.dumpFile;
    control.ImportExePath = outcome.importTool;
    control.ExportExePath = exportTool;

    std::optional<UserProfile> profile;
    bool safetyExportFailed = false;
    const QString safetyDump =
        SafetyDumpPath(outcome.dumpFile, request.user, request.connection, QDateTime::currentDateTime());
    control.BeforeDrop = [&](const UserProfile& read) {
        profile = read;
        emit PhaseStarted(RestorePhase::SafetyExport);
        outcome.safetyDump = safetyDump;
        try {
            control.DMPExportTo(safetyDump, SafetyLog(safetyDump, QStringLiteral("EXP_")));
        } catch (...) {
            safetyExportFailed = true;
            throw;
        }
    };
    struct HookReset {
        ClsOracleControl& control;
        ~HookReset() { control.BeforeDrop = nullptr; }
    } hookReset{control};

    std::optional<RaisedError> failure;
    emit PhaseStarted(RestorePhase::Recreate);
    try {
        control.CreateUser();
    } catch (...) {
        failure = CurrentError();
        outcome.error = failure;
        outcome.result = RestoreOutcome::Stopped;
        if (safetyExportFailed) {
            // The export writes its file whole or not at all: nothing of it is left to remove.
            outcome.safetyDump.clear();
            outcome.input = RestoreInput::DumpFile;
            outcome.cause = RestoreCause::kSafetyExportFailed;
            return outcome;
        }
        if (!profile) return outcome;  // before the drop: nothing changed
        // A drop that failed (a session of another program, say) has left the user as it was.
        if (failure->number() == kDropFailed && StillThere(request)) {
            RemoveSafetyDump(safetyDump);
            outcome.safetyDump.clear();
            return outcome;
        }
    }

    if (!failure) {
        emit PhaseStarted(RestorePhase::Import);
        try {
            control.DMPImport();
        } catch (...) {
            failure = CurrentError();
            outcome.error = failure;
        }
    }
    if (!failure) {
        RemoveSafetyDump(safetyDump);
        outcome.safetyDump.clear();
        outcome.result = RestoreOutcome::Restored;
        return outcome;
    }

    emit PhaseStarted(RestorePhase::PutBack);
    try {
        PutUserBack(control, request, *profile, safetyDump);
    } catch (...) {
        outcome.result = RestoreOutcome::NotPutBack;
        outcome.putBackError = CurrentError();
        outcome.cause = RestoreCause::PutBackFailed(safetyDump);
        return outcome;
    }
    RemoveSafetyDump(safetyDump);
    outcome.safetyDump.clear();
    outcome.result = RestoreOutcome::PutBack;
    outcome.cause = RestoreCause::PutBackDone(request.user);
    return outcome;
}
