#include "RestoreLogic.h"

#include "basPathControl.h"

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

InputChecks RestoreChecks(const RestoreInputs& in) {
    using namespace RestoreText;
    const QString dumpFile = QStringLiteral("txtDMPFile");
    return {
        {[in] { return in.dumpFile.isEmpty(); }, kNoDumpFile, dumpFile},
        {[in] { return FirstFileFound(in.dumpFile).isEmpty(); }, kFileNotFound, dumpFile},
        {[in] { return !FileFound(in.dumpFile); }, kFileNotFound, dumpFile},
        {[in] { return in.user.isEmpty(); }, kNoUser, QStringLiteral("cboToUser")},
        {[in] { return in.password.isEmpty(); }, kNoPassword, QStringLiteral("txtPassword")},
        {[in] { return in.tool.isEmpty(); }, kNoTool, QStringLiteral("txtImport")},
        {[in] { return !FileFound(in.tool); }, kBadTool, QStringLiteral("txtImport")},
    };
}

QString RestoreQuestion(const QString& user) {
    return AboutUser(user, QStringLiteral("を復元しますか？"));
}
