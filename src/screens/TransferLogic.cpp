#include "TransferLogic.h"

#include "DialogBoxRules.h"

InputChecks ExportChecks(const ExportInputs& in) {
    using namespace CheckText;
    using namespace ExportText;
    const QString tool = QStringLiteral("txtExport");
    const QString folder = QStringLiteral("txtDMPPath");
    return {
        {[in] { return in.user.isEmpty(); }, kNoUser, QStringLiteral("cboUser")},
        {[in] { return in.tool.isEmpty(); }, kNoTool, tool},
        {[in] { return !FileFound(in.tool); }, kBadTool, tool},
        {[in] { return in.folder.isEmpty(); }, kNoFolder, folder},
        {[in] { return !FolderFound(in.folder); }, kFolderMissing, folder},
    };
}

QString ExportQuestion(const QString& user) {
    return AboutUser(user, QStringLiteral("をｴｸｽﾎﾟｰﾄしますか？"));
}

QString ExportDumpFolder(const QString& folder) { return WithSeparator(folder); }

InputChecks ImportChecks(const ImportInputs& in) {
    using namespace CheckText;
    const QString dumpFile = QStringLiteral("txtDMPFile");
    const QString tool = QStringLiteral("txtImport");
    return {
        {[in] { return in.dumpFile.isEmpty(); }, kNoDumpFile, dumpFile},
        {[in] { return FirstFileFound(in.dumpFile).isEmpty(); }, kFileNotFound, dumpFile},
        {[in] { return !FileFound(in.dumpFile); }, kFileNotFound, dumpFile},
        {[in] { return in.fromUser.isEmpty(); }, ImportText::kNoSourceUser, QStringLiteral("txtFromUser")},
        {[in] { return in.toUser.isEmpty(); }, kNoUser, QStringLiteral("cboToUser")},
        {[in] { return in.tool.isEmpty(); }, kNoTool, tool},
        {[in] { return !FileFound(in.tool); }, kBadTool, tool},
    };
}

QString ImportQuestion(const QString& toUser) {
    return AboutUser(toUser, QStringLiteral("にｲﾝﾎﾟｰﾄしますか？"));
}

QString UpperCasedTyping(const QString& typed) {
    if (typed.size() == 1 && typed.at(0) >= u'a' && typed.at(0) <= u'z') return typed.toUpper();
    return typed;
}
