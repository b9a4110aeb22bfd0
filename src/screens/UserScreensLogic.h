#pragma once

#include "InputChecks.h"
#include "RestoreLogic.h"

#include <QString>

// What the create-similar-user and drop-user screens compute without a window: their input checks,
// questions, outcome texts and the create-similar step panel's highlighting.

// ---- create-similar-user --------------------------------------------------------------------

struct CreateUserInputs {
    QString fromUser;
    QString fromPassword;
    QString toUser;
    QString toPassword;
};

// True when both texts name one database user: unquoted names are one user whatever their letter
// case, and blanks around them do not count.
bool SameUserName(const QString& a, const QString& b);

// The checks in their order, on inputs already trimmed; each names the control to focus. The last
// refuses a new user named as the reference user: the clone would drop the reference user first.
InputChecks CreateUserChecks(const CreateUserInputs& inputs);

// The step panel: lblMessage 0..6 and lblTitle 0..1. Step 0 (the logon) lights lblMessage 0;
// each Progress lights the step now running, under its group title; a count past the last step
// lights nothing.
inline constexpr int kCreateUserStepLabelCount = 7;
StepHighlight CreateUserHighlight(int stepCounter);

QString CreateUserQuestion(const QString& user);  // "ﾕｰｻﾞｰ[ <user> ]を作成しますか？"
QString CreateUserDone(const QString& user);      // "ﾕｰｻﾞｰ[ <user> ]を作成しました"

namespace CreateUserText {
using namespace CheckText;
inline const QString kNoFromUser = QStringLiteral("参照元ﾕｰｻﾞｰを指定してください");
inline const QString kNoToUser = QStringLiteral("作成ﾕｰｻﾞｰ名を入力してください");
inline const QString kSameUser = QStringLiteral("参照元ﾕｰｻﾞｰと同じ名前は指定できません");
inline const QString kFailed = QStringLiteral("ごめんねぇ、ﾕｰｻﾞｰ作成失敗しちゃった♪");
}  // namespace CreateUserText

// ---- drop-user ------------------------------------------------------------------------------

InputChecks DropUserChecks(const QString& user);  // on the trimmed user
QString DropUserQuestion(const QString& user);    // "ﾕｰｻﾞｰ[ <user> ]を削除しますか？"
QString DropUserDone(const QString& user);        // "ﾕｰｻﾞｰ[ <user> ]を削除しました"
QString DropUserFailed(const QString& user);      // "ﾕｰｻﾞｰ[ <user> ]を削除出来ませんでした"

namespace DropUserText {
using namespace CheckText;  // kNoUser
}  // namespace DropUserText
