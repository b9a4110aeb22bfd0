#pragma once

#include <QComboBox>
#include <QStringList>

// Drive list of the chooser: the roots of the mounted volumes, "/" first. Every absolute path
// belongs to the drive "/"; the other roots are offered as quick ways to their volumes.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    void fill();                              // lists the mounted volumes again
    QString drive() const { return currentText(); }
    bool setDrive(const QString& root);       // false when the root is not listed
};

// The roots of the mounted, ready volumes, each ending in "/", "/" first and no root twice.
QStringList MountedDriveRoots();

// A drive that can be browsed: its root exists and is a readable folder.
bool DriveIsReady(const QString& root);
