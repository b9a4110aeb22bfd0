#include "DriveList.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

QStringList MountedDriveRoots() {
    QStringList roots{QStringLiteral("/")};
    QStringList others;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        QString root = volume.rootPath();
        if (!root.endsWith('/')) root += '/';
        if (!roots.contains(root) && !others.contains(root)) others << root;
    }
    others.sort(Qt::CaseInsensitive);
    return roots + others;
}

bool DriveIsReady(const QString& root) {
    const QFileInfo info(root);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    setInsertPolicy(QComboBox::NoInsert);
    setEditable(false);
}

void DriveList::fill() {
    const QSignalBlocker block(this);
    clear();
    addItems(MountedDriveRoots());
    setCurrentIndex(0);
}

bool DriveList::setDrive(const QString& root) {
    const int index = findText(root, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) return false;
    setCurrentIndex(index);
    return true;
}
