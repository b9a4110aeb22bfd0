#pragma once

#include "InputChecks.h"

#include <QString>

// What the restore screen computes without a window: the user a dump file name proposes, the
// step panel's highlighting, the input checks and the screen's fixed texts.

// The user before the last "@" of the dump file's name ("SCOTT@DEMO_20240101120000.DMP" gives
// "SCOTT", case kept); "" when the name holds no "@" or nothing stands before it.
QString ProposedUserFromDumpPath(const QString& dumpPath);

// The step panel: lblMessage 0..8 and lblTitle 0..1. StepCounter selects the lit labels.
inline constexpr int kStepLabelCount = 9;
inline constexpr int kImportStep = 8;
int NextStepCounter(int stepCounter);  // +1, wrapping past 8 to 0
struct StepHighlight {
    int message;  // lblMessage index lit
    int title;    // lblTitle index lit, -1 for none
    bool operator==(const StepHighlight&) const = default;
};
StepHighlight HighlightForStep(int stepCounter);

struct RestoreInputs {
    QString dumpFile;
    QString user;
    QString password;
    QString tool;
};
// The seven checks in their order, on inputs already trimmed; each names the control to focus.
InputChecks RestoreChecks(const RestoreInputs& inputs);

QString RestoreQuestion(const QString& user);  // "ﾕｰｻﾞｰ[ <user> ]を復元しますか？"

namespace RestoreText {
using namespace CheckText;
inline const QString kUserConnected = QStringLiteral("指定のﾕｰｻﾞｰは他のﾌﾟﾛｸﾞﾗﾑから接続されています");
inline const QString kRestoreStopped = QStringLiteral("復元を中止しました");
inline const QString kRestoreFailed = QStringLiteral("復元に失敗しました");
inline const QString kRestoreDone = QStringLiteral("復元が終了しました");
}  // namespace RestoreText
