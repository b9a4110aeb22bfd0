#include "FileList.h"

#include <QDir>
#include <QKeyEvent>
#include <QRegularExpression>

bool MatchesFilePattern(const QString& name, const QString& pattern) {
    if (pattern.trimmed().isEmpty()) return true;  // no pattern lists every file
    const QStringList parts = pattern.split(';', Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        if (part == QLatin1String("*.*") || part == QLatin1String("*")) return true;
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(part),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch()) return true;
    }
    return false;
}

QStringList MatchingFileNames(const QString& folder, const QString& pattern) {
    QStringList names;
    if (folder.isEmpty()) return names;
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files)
        if (MatchesFilePattern(f, pattern)) names << f;
    return names;
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileList::setFolder(const QString& folder) {
    folder_ = folder;
    refresh();
}

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
    refresh();
}

void FileList::keyPressEvent(QKeyEvent* event) {
    QListWidgetItem* before = currentItem();
    const bool wasSelected = before && before->isSelected();
    QListWidget::keyPressEvent(event);
    // Another row, or the current row selected (Space on the row the focus arrived at).
    QListWidgetItem* now = currentItem();
    if (now && (now != before || now->isSelected() != wasSelected)) emit rowChosenByKey(now);
}

void FileList::refresh() {
    clear();
    addItems(MatchingFileNames(folder_, pattern_));
}
