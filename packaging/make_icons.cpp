// Writes the program's logo as PNG files for the desktop's icon theme: one per size given on the
// command line, named <size>.png in the output folder. Usage: velmora_make_icons FOLDER SIZE...
#include "AppLogo.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");  // drawing only, at build time: no display needed
    QGuiApplication app(argc, argv);
    if (argc < 3) return 64;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0 || !VelmoraLogo(size).save(QStringLiteral("%1/%2.png").arg(folder).arg(size), "PNG")) return 1;
    }
    return 0;
}
