#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder removed with the object; path() has no final "/".
class TempDir {
public:
    TempDir() { dir_.setAutoRemove(true); }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    std::string stdPath() const { return path().toStdString(); }
private:
    QTemporaryDir dir_;
};

// Writes text to a file (UTF-8 bytes as given), creating folders; returns the path.
QString WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
