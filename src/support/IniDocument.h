#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// An INI text held as its original lines, so that a change to one value rewrites that line alone
// and leaves every other byte of the file (comments, blank lines, odd bytes, line ends) as it was.
// Sections and keys match without regard to case; the first match wins.
class IniDocument {
public:
    static IniDocument parse(const QByteArray& bytes);
    QByteArray serialize() const;

    // The value of the key, "" when the section or the key is missing.
    QString value(const QString& section, const QString& key) const;
    // Replaces the key's line, or adds the key at the end of its section, or adds the section.
    void setValue(const QString& section, const QString& key, const QString& value);

    // True when section, key and value can be stored so that they read back unchanged.
    static bool canStore(const QString& section, const QString& key, const QString& value);
    // The text written after "=": quoted when reading would otherwise strip blanks or quotes.
    static QString encodeValue(const QString& value);

private:
    struct Line {
        QByteArray text;  // without its line end
        QByteArray end;   // "\n", "\r\n", "\r" or "" for a last line without one
    };
    int findKey(const QString& section, const QString& key) const;
    int lastLineOfSection(const QString& section) const;
    void insertLine(int index, const QByteArray& text);

    QList<Line> lines_;
    QByteArray defaultEnd_ = "\n";
    bool bom_ = false;
};
