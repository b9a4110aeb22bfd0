#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CliOutput;

// The step panel of an operation screen as lines: the screen's step labels (lblMessage 0..n) and
// phase titles (lblTitle), with the rule that says under which title a step stands. The texts are
// the screens' own, the blanks that only break a label onto two lines left out.
struct StepPanel {
    QStringList messages;
    QStringList titles;
    std::function<int(int step)> titleOf;  // lblTitle index of a step, -1 for none
};

// The restore screen: 0 "１ Oracleの準備" .. 8 "５ DMPインポート".
const StepPanel& RestoreStepPanel();
// The create-similar-user screen: 0 "１ Oracleの準備" .. 6 "ロールの付加".
const StepPanel& CreateUserStepPanel();

// Prints a panel's steps as the screen lights them: a step's title once, when its first step starts,
// then the step below it, indented; a step without title at the margin.
class StepPrinter {
public:
    StepPrinter(const StepPanel& panel, CliOutput& output) : panel_(panel), output_(output) {}
    void Show(int step);

private:
    const StepPanel& panel_;
    CliOutput& output_;
    int title_ = -1;
};
