#include "HelpActions.h"

#include "Msg_Warning.h"
#include "RaisedError.h"
#include "basIniControl.h"
#include "basRelateExecute.h"
#include "frmAbout.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kReadMe = QStringLiteral("ReadMe.txt");
}

QString ReadMeFolderFor(const QString& programFolder) {
    if (QFileInfo(programFolder + u'/' + kReadMe).isFile()) return programFolder;
    const QString installed = QDir::cleanPath(programFolder + QStringLiteral("/" VELMORA_BIN_TO_DATA));
    if (QFileInfo(installed + u'/' + kReadMe).isFile()) return installed;
    return programFolder;
}

QString ReadMeFileName() {
    QString folder = ReadMeFolderFor(ProgramFolder());
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder + kReadMe;
}

void HelpAction(const QString& readMePath) {
    try {
        RelateExecute(readMePath);
    } catch (const RaisedError& error) {
        ShowWarning(QString(), error.description());
    }
}

void VersionAction(QWidget* mainWindow) {
    frmAbout about(mainWindow);
    about.setPreForm(mainWindow);
    about.setTanto(3, kTestCredit);
    about.exec();
}
