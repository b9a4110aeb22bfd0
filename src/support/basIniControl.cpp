#include "basIniControl.h"

#include "IniDocument.h"
#include "RaisedError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QString& appPathOverride() {
    static QString folder;
    return folder;
}

constexpr QFileDevice::Permissions kWriteBits =
    QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;

// Settings files hold scrambled passwords: a new one is for its owner's eyes only.
constexpr QFileDevice::Permissions kNewFileWhileWriting = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void clearReadOnly(const QString& fileName) {
    QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::WriteOwner);
}

void setReadOnly(const QString& fileName) {
    QFile::setPermissions(fileName, QFile::permissions(fileName) & ~kWriteBits);
}

bool readBytes(const QString& fileName, QByteArray& bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Replaces the file with the new text in one rename, so a crash leaves the old file or the new one.
bool replaceFile(const QString& fileName, const QByteArray& bytes, bool isNew) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (isNew) file.setPermissions(kNewFileWhileWriting);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeValue(const QString& fileName, const QString& section, const QString& key, const QString& value) {
    if (!IniDocument::canStore(section, key, value)) return false;
    const bool exists = QFileInfo::exists(fileName);
    QByteArray bytes;
    if (exists && !readBytes(fileName, bytes)) return false;
    IniDocument doc = IniDocument::parse(bytes);
    doc.setValue(section, key, value);
    return replaceFile(fileName, doc.serialize(), !exists);
}

}  // namespace

QString IniRead(const QString& fileName, const QString& section, const QString& key) {
    try {
        QByteArray bytes;
        if (!readBytes(fileName, bytes)) return QString();
        return IniDocument::parse(bytes).value(section, key);
    } catch (...) {
        return QString();
    }
}

bool IniWrite(const QString& fileName, const QString& section, const QString& key, const QString& value) {
    // Anything but a plain file (a folder, a device) is left untouched, permissions included.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile()) return false;
    bool written = false;
    try {
        clearReadOnly(fileName);
        written = writeValue(fileName, section, key, value);
    } catch (...) {
        written = false;
    }
    setReadOnly(fileName);
    return written;
}

namespace {

bool isValidCodePoint(qint64 code) {
    return code >= 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// Works on code points, so a character outside the basic plane moves as one and the result is
// always well-formed UTF-16.
QString shiftCodes(const QString& text, int delta) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(code)) {
            throw RaisedError(kErrInvalidArgument, QStringLiteral("PasswordChange"),
                              QStringLiteral("文字列に不正な文字が含まれています。"));
        }
        const qint64 shifted = qint64(code) + delta;
        if (!isValidCodePoint(shifted))
            throw RaisedError(kErrOverflow, QStringLiteral("PasswordChange"),
                              QStringLiteral("文字コードが範囲を超えました。"));
        const char32_t c = char32_t(shifted);
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

}  // namespace

QString PasswordChange(const QString& mode, const QString& text) {
    const QString upper = mode.toUpper();
    if (upper == QLatin1String("SET")) return shiftCodes(text, -15);
    if (upper == QLatin1String("RESET")) return shiftCodes(text, +15);
    return QString();
}

QString AppPath() {
    const QString& folder = appPathOverride();
    return folder.isEmpty() ? SettingsFolderFor(ProgramFolder()) : folder;
}

void SetAppPath(const QString& folder) {
    appPathOverride() = folder;
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

bool IsPortableFolder(const QString& programFolder) {
    return !programFolder.isEmpty() && QFileInfo(programFolder + QStringLiteral("/Velmora.ini")).isFile();
}

QString SettingsFolderFor(const QString& programFolder) {
    // An installed program's folder is not the user's to write, and root could write it anyway:
    // only a settings file already standing there keeps the settings beside the program.
    if (IsPortableFolder(programFolder)) return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/velmora");
}

bool PrepareAppPath() {
    const QString folder = AppPath();
    if (QFileInfo(folder).isDir()) return true;
    // The settings hold scrambled passwords: the folder is its owner's alone.
    return QDir().mkpath(folder) &&
           QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString SettingsFileName() {
    QString path = AppPath();
    if (!path.endsWith(u'/')) path += u'/';
    return path + QStringLiteral("Velmora.ini");
}

namespace {

QString PasswordChangeOrEmpty(const QString& mode, const QString& text) {
    try {
        return PasswordChange(mode, text);
    } catch (const RaisedError&) {
        return QString();
    }
}

}  // namespace

QString StoredPassword(const QString& password) { return PasswordChangeOrEmpty(QStringLiteral("SET"), password); }

QString PlainPassword(const QString& stored) { return PasswordChangeOrEmpty(QStringLiteral("RESET"), stored); }
