#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

// File list of the chooser: the visible files of one folder whose names match the pattern.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    void setFolder(const QString& folder);  // lists again
    QString folder() const { return folder_; }
    void setPattern(const QString& pattern);  // lists again
    QString pattern() const { return pattern_; }
    void refresh();

signals:
    // A key chose a row: an arrow, Page Up/Down, Home, End or a letter made another row current, or
    // Space selected the current one. Focus moving into the list also makes a row current without
    // choosing it: that raises nothing.
    void rowChosenByKey(QListWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString folder_;
    QString pattern_ = QStringLiteral("*.*");
};

// True when the name matches the pattern, without regard to letter case. Several patterns may be
// joined with ";"; "*.*" and "*" match every name, also names without a dot.
bool MatchesFilePattern(const QString& name, const QString& pattern);

// Names of the visible files of the folder that match the pattern, sorted without regard to case.
QStringList MatchingFileNames(const QString& folder, const QString& pattern);
