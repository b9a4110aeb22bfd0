#include "RestoreLogic.h"

#include "RaisedError.h"
#include "basPathControl.h"
#include "basPathSearch.h"

QString ProposedUserFromDumpPath(const QString& dumpPath) {
    const QString name = GetFileName(dumpPath);
    const qsizetype at = name.lastIndexOf(u'@');
    return at > 0 ? name.left(at) : QString();
}

int NextStepCounter(int stepCounter) {
    const int next = stepCounter + 1;
    return next > kImportStep ? 0 : next;
}

StepHighlight HighlightForStep(int stepCounter) {
    int title = -1;
    if (stepCounter >= 1 && stepCounter <= 3) title = 0;
    if (stepCounter >= 5 && stepCounter <= 7) title = 1;
    return {stepCounter, title};
}

namespace {

bool SafeFileExists(const QString& path) {
    try {
        return FileExists(path);
    } catch (...) {
        // A folder that cannot be searched holds no file the run could read.
        return false;
    }
}

}  // namespace

QString FirstFileFound(const QString& path) {
    if (path.isEmpty()) return QString();
    try {
        return FirstMatchingFile(path);
    } catch (const RaisedError&) {
        // A folder that cannot be read holds nothing the search finds.
        return QString();
    }
}

std::optional<RestoreCheckFailure> CheckRestoreInputs(const RestoreInputs& in) {
    using namespace RestoreText;
    if (in.dumpFile.isEmpty()) return RestoreCheckFailure{kNoDumpFile, RestoreField::DumpFile};
    if (FirstFileFound(in.dumpFile).isEmpty()) return RestoreCheckFailure{kFileNotFound, RestoreField::DumpFile};
    if (!SafeFileExists(in.dumpFile)) return RestoreCheckFailure{kFileNotFound, RestoreField::DumpFile};
    if (in.user.isEmpty()) return RestoreCheckFailure{kNoUser, RestoreField::User};
    if (in.password.isEmpty()) return RestoreCheckFailure{kNoPassword, RestoreField::Password};
    if (in.tool.isEmpty()) return RestoreCheckFailure{kNoTool, RestoreField::Tool};
    if (!SafeFileExists(in.tool)) return RestoreCheckFailure{kBadTool, RestoreField::Tool};
    return std::nullopt;
}

QString RestoreQuestion(const QString& user) {
    return QStringLiteral("ﾕｰｻﾞｰ[ ") + user + QStringLiteral(" ]を復元しますか？");
}
