#include "basMain.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

// --help and --version print and end the program before any window (or display) is needed.
// Everything else on the command line is left to Qt, which takes its own options (-platform, ...).
void HandleInformationOptions(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Oracle のユーザーをダンプファイルの状態に戻す (復元)、エクスポート・インポート・類似作成・削除するツール。\n"
        "Restores, exports, imports, clones and drops Oracle database users.\n"
        "\n"
        "設定ファイルとローカルデータベースの場所: プログラムと同じフォルダに Velmora.ini があれば\n"
        "そのフォルダ (データベースは databases)、なければ $XDG_CONFIG_HOME/velmora と\n"
        "$XDG_DATA_HOME/velmora/databases。環境変数 VELMORA_DATA でデータベースの場所を指定できます。"));
    parser.addHelpOption();
    parser.addVersionOption();
    // "-platform" is one of Qt's options, not the letters p, l, a, ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.parse(arguments);
    const QStringList informationOptions{QStringLiteral("help"), QStringLiteral("help-all"), QStringLiteral("version")};
    for (const QString& name : informationOptions) {
        if (!parser.isSet(name)) continue;
        // A core application (no display) gives the help its program name; process() prints and ends.
        QCoreApplication core(argc, argv);
        parser.process(core);
    }
}

}  // namespace

// The program's entry. The start routine does the work; every main window it opens gets its
// login and session hooks from InstallSessionHooks (SessionHooks.cpp).
int main(int argc, char** argv) {
    SetApplicationIdentity();
    HandleInformationOptions(argc, argv);
    QApplication app(argc, argv);
    if (!StartProgram()) return 0;
    return app.exec();
}
