#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui { class frmSplash; }

// The splash: shows the product and its version; its timer opens the main window and closes it.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    QTimer* Timer1() { return &timer_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openMainWindow();

    std::unique_ptr<Ui::frmSplash> ui_;
    QTimer timer_;
};
