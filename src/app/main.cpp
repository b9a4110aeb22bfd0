#include "basMain.h"

#include <QApplication>

// The program's entry. The start routine does the work; every main window it opens gets its
// login and session hooks from InstallSessionHooks (SessionHooks.cpp).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!StartProgram()) return 0;
    return app.exec();
}
