#include "UserScreensLogic.h"

bool SameUserName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

InputChecks CreateUserChecks(const CreateUserInputs& in) {
    using namespace CreateUserText;
    return {
        {[in] { return in.fromUser.isEmpty(); }, kNoFromUser, QStringLiteral("cboFromUser")},
        {[in] { return in.fromPassword.isEmpty(); }, kNoPassword, QStringLiteral("txtPassword_0")},
        {[in] { return in.toUser.isEmpty(); }, kNoToUser, QStringLiteral("txtToUser")},
        {[in] { return in.toPassword.isEmpty(); }, kNoPassword, QStringLiteral("txtPassword_1")},
        {[in] { return SameUserName(in.fromUser, in.toUser); }, kSameUser, QStringLiteral("txtToUser")},
    };
}

StepHighlight CreateUserHighlight(int stepCounter) {
    if (stepCounter < 0 || stepCounter >= kCreateUserStepLabelCount) return {-1, -1};
    int title = -1;
    if (stepCounter >= 1 && stepCounter <= 3) title = 0;
    if (stepCounter >= 4) title = 1;
    return {stepCounter, title};
}

QString CreateUserQuestion(const QString& user) { return AboutUser(user, QStringLiteral("を作成しますか？")); }
QString CreateUserDone(const QString& user) { return AboutUser(user, QStringLiteral("を作成しました")); }

InputChecks DropUserChecks(const QString& user) {
    return {{[user] { return user.isEmpty(); }, CheckText::kNoUser, QStringLiteral("cboToUser")}};
}

QString DropUserQuestion(const QString& user) { return AboutUser(user, QStringLiteral("を削除しますか？")); }
QString DropUserDone(const QString& user) { return AboutUser(user, QStringLiteral("を削除しました")); }
QString DropUserFailed(const QString& user) { return AboutUser(user, QStringLiteral("を削除出来ませんでした")); }
