#pragma once

#include <QString>

class QWidget;

// The folder that holds ReadMe.txt for a program in that folder: the folder itself (the build
// tree, a portable copy), else the installed data folder relative to it (../share/velmora).
QString ReadMeFolderFor(const QString& programFolder);
// ReadMeFolderFor(the program's folder) + "/ReadMe.txt".
QString ReadMeFileName();

// 使用方法: opens the file with the desktop's program for it; a failure is shown as a warning with
// the error's description, and the main window stays usable.
void HelpAction(const QString& readMePath = ReadMeFileName());

// ﾊﾞｰｼﾞｮﾝ情報: the version screen with the main window's icon, shown modally.
void VersionAction(QWidget* mainWindow);

// The credit the version action puts under テスト.
inline const QString kTestCredit = QStringLiteral("Velmora 検証チーム");
