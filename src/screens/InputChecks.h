#pragma once

#include <QString>

#include <functional>
#include <vector>

// An operation screen's input checks as data: each row holds the failing condition, the message
// shown when it fails and the object name of the control that then takes the focus. The rows are
// tried in order and the first failure is the one reported.
//
// Usage (window-free, so the rows can be tested without a screen):
//   InputChecks checks{
//       {[&] { return user.isEmpty(); }, CheckText::kNoUser, QStringLiteral("cboUser")},
//       {[&] { return !FileFound(tool); }, CheckText::kBadTool, QStringLiteral("txtExport")},
//   };
//   if (const InputCheck* failed = FirstFailedCheck(checks)) ...;
// On a screen, OperationScreen::ShowFirstFailure(checks) shows the message and moves the focus.
struct InputCheck {
    std::function<bool()> fails;  // true when the input is refused
    QString message;
    QString field;  // objectName of the control to focus
};
using InputChecks = std::vector<InputCheck>;

// Messages of the checks that several screens share.
namespace CheckText {
inline const QString kNoDumpFile = QStringLiteral("ﾀﾞﾝﾌﾟﾌｧｲﾙを指定してください");
inline const QString kFileNotFound = QStringLiteral("指定されたﾌｧｲﾙが見つかりません");
inline const QString kNoUser = QStringLiteral("対象ﾕｰｻﾞｰを指定してください");
inline const QString kNoTool = QStringLiteral("使用ﾂｰﾙを指定してください");
inline const QString kBadTool = QStringLiteral("使用ﾂｰﾙのﾊﾟｽが正しくありません");
inline const QString kNoPassword = QStringLiteral("ﾊﾟｽﾜｰﾄﾞを入力してください");
}  // namespace CheckText

// "ﾕｰｻﾞｰ[ <user> ]" + tail: the screens' questions and outcome texts about one user.
QString AboutUser(const QString& user, const QString& tail);

// The first row whose condition holds; nullptr when every check passes. Later rows are not evaluated.
const InputCheck* FirstFailedCheck(const InputChecks& checks);

// Checks that several screens share. None of them raises: a search that cannot run finds nothing.
// The first normal file a directory search of the path finds (the last component may hold * and ?;
// a path ending in "/" lists that folder); "" for none.
QString FirstFileFound(const QString& path);
// True when the path names an existing normal file, letter case ignored (FileExists).
bool FileFound(const QString& path);
// True when a directory search of the folder, with a final "/" added when missing, finds an entry:
// the folder exists (and may be empty).
bool FolderFound(const QString& folder);

// The utility to start for a tool path that passed its checks: its spelling on disk, made absolute,
// so that a name without a folder runs the file checked and not one found on the search path.
QString ToolToRun(const QString& path);
