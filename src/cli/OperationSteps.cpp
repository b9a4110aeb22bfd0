#include "OperationSteps.h"

#include "CliOutput.h"
#include "RestoreLogic.h"
#include "UserScreensLogic.h"

const StepPanel& RestoreStepPanel() {
    static const StepPanel panel{
        {QStringLiteral("１ Oracleの準備"), QStringLiteral("システム権限の取得"), QStringLiteral("ロールの取得"),
         QStringLiteral("テーブルスペース名、一時テーブルスペース名の取得"),
         QStringLiteral("３ ユーザの削除（時間が掛かります）"), QStringLiteral("ユーザの作成"),
         QStringLiteral("システム権限の付加"), QStringLiteral("ロールの付加"), QStringLiteral("５ DMPインポート")},
        {QStringLiteral("２ ユーザーの情報取得"), QStringLiteral("４ ユーザの作成")},
        [](int step) { return HighlightForStep(step).title; }};
    return panel;
}

const StepPanel& CreateUserStepPanel() {
    static const StepPanel panel{
        {QStringLiteral("１ Oracleの準備"), QStringLiteral("システム権限の取得"), QStringLiteral("ロールの取得"),
         QStringLiteral("テーブルスペース名、一時テーブルスペース名の取得"), QStringLiteral("ユーザの作成"),
         QStringLiteral("システム権限の付加"), QStringLiteral("ロールの付加")},
        {QStringLiteral("２ 参照元ユーザーの情報取得"), QStringLiteral("３ ユーザの作成")},
        [](int step) { return CreateUserHighlight(step).title; }};
    return panel;
}

void StepPrinter::Show(int step) {
    if (step < 0 || step >= panel_.messages.size()) return;
    const int title = panel_.titleOf(step);
    if (title < 0) {
        title_ = -1;
        output_.Step(panel_.messages[step]);
        return;
    }
    if (title != title_) output_.Step(panel_.titles.value(title));
    title_ = title;
    output_.SubStep(panel_.messages[step]);
}
