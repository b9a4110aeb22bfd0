#pragma once

#include <QString>
#include <QTreeWidget>

// Folder list of the chooser: the open folder's ancestors from the root down, the open folder, and
// its sub-folders below it. A double-click (or activation) on a row opens that folder.
class FolderList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // Opens the folder; false (nothing changes) when it is not an existing folder. A final "/" is
    // allowed. Emits pathChanged when the open folder changes.
    bool setPath(const QString& folder);
    QString path() const { return path_; }  // no final "/" except for the root
    void refresh();                          // lists the sub-folders again

signals:
    void pathChanged(const QString& folder);

private:
    void rebuild();
    QString path_;
};

// Sub-folders of a folder, hidden ones left out, sorted without regard to letter case.
QStringList SubFolderNames(const QString& folder);
