// Runs the program's start routine with the lock file named on the command line and reports, one
// fact per line, what it showed: the modal box that came up (answered at once with OK), whether
// the program went on, and which windows are open afterwards.
#include "basMain.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 64;
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);

    QTimer::singleShot(0, [&out] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        out << "modal=" << box->metaObject()->className() << "\n";
        for (const char* name : {"lblMessage_0", "lblMessage_1"})
            if (auto* label = box->findChild<QLabel*>(name)) out << name << "=" << label->text() << "\n";
        if (auto* ok = box->findChild<QPushButton*>("cmdOK")) ok->click();
    });

    const bool started = StartProgram(QString::fromLocal8Bit(argv[1]));
    out << "started=" << (started ? "yes" : "no") << "\n";
    out << "version=" << gVersion << "\n";
    out << "applicationVersion=" << QCoreApplication::applicationVersion() << "\n";
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        out << "window=" << w->objectName() << "\n";
        if (auto* label = w->findChild<QLabel*>("lblVersion")) out << "lblVersion=" << label->text() << "\n";
    }
    out.flush();
    return started ? 0 : 2;
}
