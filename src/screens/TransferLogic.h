#pragma once

#include "InputChecks.h"

#include <QString>

// What the export and import screens compute without a window: their input checks, questions and
// fixed texts, and the values they hand to the operations object.

struct ExportInputs {
    QString user;
    QString tool;
    QString folder;
};
// The five checks in their order, on inputs already trimmed; each names the control to focus.
InputChecks ExportChecks(const ExportInputs& inputs);
QString ExportQuestion(const QString& user);  // "ﾕｰｻﾞｰ[ <user> ]をｴｸｽﾎﾟｰﾄしますか？"
// The dump folder as handed over: with the final "/" that the folder check adds, so the dump lands
// in the folder named and not in its parent.
QString ExportDumpFolder(const QString& folder);

struct ImportInputs {
    QString dumpFile;
    QString fromUser;
    QString toUser;
    QString tool;
};
// The seven checks in their order, on inputs already trimmed.
InputChecks ImportChecks(const ImportInputs& inputs);
QString ImportQuestion(const QString& toUser);  // "ﾕｰｻﾞｰ[ <user> ]にｲﾝﾎﾟｰﾄしますか？"

// A key typed into the source-user box: lower-case "a" to "z" become upper case; anything else
// (other letters, digits, several characters) passes unchanged.
QString UpperCasedTyping(const QString& typed);

namespace ExportText {
inline const QString kNoFolder = QStringLiteral("ﾀﾞﾝﾌﾟ管理ﾌｫﾙﾀﾞを指定してください");
inline const QString kFolderMissing = QStringLiteral("指定されたﾀﾞﾝﾌﾟ管理ﾌｫﾙﾀﾞが存在しません");
inline const QString kDone = QStringLiteral("ｴｸｽﾎﾟｰﾄが終了しました");
inline const QString kFailed = QStringLiteral("ｴｸｽﾎﾟｰﾄに失敗しました");
}  // namespace ExportText

namespace ImportText {
inline const QString kNoSourceUser = QStringLiteral("対象ﾕｰｻﾞｰを入力してください");
inline const QString kDone = QStringLiteral("ｲﾝﾎﾟｰﾄが終了しました");
inline const QString kFailed = QStringLiteral("ｲﾝﾎﾟｰﾄに失敗しました");
}  // namespace ImportText
