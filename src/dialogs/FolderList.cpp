#include "FolderList.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>

namespace {
constexpr int kPathRole = Qt::UserRole + 1;

QString Normalised(const QString& folder) {
    QString p = QDir::cleanPath(QDir::fromNativeSeparators(folder.trimmed()));
    return p.isEmpty() ? QString() : p;
}
}  // namespace

QStringList SubFolderNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(12);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        if (item) setPath(item->data(0, kPathRole).toString());
    });
}

bool FolderList::setPath(const QString& folder) {
    const QString p = Normalised(folder);
    if (p.isEmpty() || !QFileInfo(p).isDir()) return false;
    const bool changed = p != path_;
    path_ = p;
    rebuild();
    if (changed) emit pathChanged(path_);
    return true;
}

void FolderList::refresh() {
    if (!path_.isEmpty()) rebuild();
}

void FolderList::rebuild() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // Ancestors from the root down to the open folder, each one level deeper.
    QStringList parts = path_.split('/', Qt::SkipEmptyParts);
    auto* item = new QTreeWidgetItem(this, QStringList(QStringLiteral("/")));
    item->setIcon(0, open);
    item->setData(0, kPathRole, QStringLiteral("/"));
    QString built;
    for (const QString& part : parts) {
        built += '/' + part;
        auto* child = new QTreeWidgetItem(item, QStringList(part));
        child->setIcon(0, open);
        child->setData(0, kPathRole, built);
        item = child;
    }
    QTreeWidgetItem* current = item;
    for (const QString& name : SubFolderNames(path_)) {
        auto* child = new QTreeWidgetItem(current, QStringList(name));
        child->setIcon(0, closed);
        child->setData(0, kPathRole, QDir(path_).filePath(name));
    }
    expandAll();
    setCurrentItem(current);
    scrollToItem(current);
}
