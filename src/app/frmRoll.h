#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>

class QLabel;

// The credits that the staff roll shows under 発案, デザイン, コーディング, テスト and デバッグ.
using CreditTexts = std::array<QString, 5>;

// The name that stands in for an empty credit, and the roll's last entry.
inline const QString kDefaultCreditName = QStringLiteral("Velmora 開発室");
inline const QString kProducerName = QStringLiteral("Velmora プロジェクト");

// The roll's lines in order: empty credits replaced by the default name, the machine's name under
// 効果音.
QStringList StaffRollLines(const CreditTexts& tanto, const QString& machineName, const QString& version);

// Raises RaisedError(kErrSubscriptOutOfRange, source) unless 0 <= index <= 4.
void CheckCreditIndex(int index, const QString& source);

// The staff roll: a canvas with the credits rises from below the window, 2 pixels per 20 ms tick,
// and the roll closes itself once the canvas has left the top edge, or on a click.
class frmRoll : public QDialog {
    Q_OBJECT
public:
    explicit frmRoll(QWidget* parent = nullptr);

    // Credit texts 0 to 4; another index raises RaisedError(kErrSubscriptOutOfRange).
    void setTanto(int index, const QString& text);

    // The lines printed on the canvas, in order (empty until the roll is shown).
    const QStringList& lines() const { return lines_; }

    QTimer* Timer1() { return &timer_; }
    // One tick of Timer1: the canvas moves up, or the roll closes once the canvas is out of sight.
    void Timer1Tick();

protected:
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void load();
    void printLines(const QStringList& lines);

    CreditTexts tanto_;
    QStringList lines_;
    QLabel* picStaffRoll_;
    QTimer timer_;
    bool loaded_ = false;
};

inline constexpr int kStaffRollHeightTwips = 25000;
inline constexpr int kStaffRollTickMs = 20;
inline constexpr int kStaffRollStepPixels = 2;
