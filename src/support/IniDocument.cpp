#include "IniDocument.h"

#include "basDataChange.h"

namespace {

enum class Kind { Blank, Comment, Section, Key, Other };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;   // section or key name
    QString value;  // key value, as read
};

QString trimName(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) --e;
    return s.mid(b, e - b);
}

QString unquote(const QString& v) {
    if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"') return v.mid(1, v.size() - 2);
    return v;
}

Parsed parseLine(const QByteArray& raw) {
    const QString text = QString::fromUtf8(raw);
    const QString lead = trimName(text);
    Parsed p;
    if (lead.isEmpty()) {
        p.kind = Kind::Blank;
    } else if (lead.front() == u';') {
        p.kind = Kind::Comment;
    } else if (lead.front() == u'[') {
        p.kind = Kind::Section;
        const qsizetype close = lead.indexOf(u']');
        p.name = trimName(close < 0 ? lead.mid(1) : lead.mid(1, close - 1));
    } else if (const qsizetype eq = text.indexOf(u'='); eq >= 0) {
        p.kind = Kind::Key;
        p.name = trimName(text.left(eq));
        // Only blanks are trimmed from values: TABs and other control characters are data.
        p.value = unquote(TrimBlanks(text.mid(eq + 1)));
    }
    return p;
}

bool sameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

}  // namespace

IniDocument IniDocument::parse(const QByteArray& bytes) {
    IniDocument doc;
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) {
        doc.bom_ = true;
        data.remove(0, 3);
    }
    qsizetype start = 0;
    bool endSeen = false;
    while (start < data.size()) {
        // A line ends in LF, CR LF or a CR alone, as the profile functions read it.
        qsizetype end = start;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r') ++end;
        Line line;
        line.text = data.mid(start, end - start);
        if (end < data.size()) {
            const bool crlf = data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n';
            line.end = crlf ? QByteArray("\r\n") : QByteArray(1, data[end]);
            // New lines follow the file's own convention.
            if (!endSeen) doc.defaultEnd_ = line.end;
            endSeen = true;
        }
        start = end + line.end.size();
        doc.lines_.append(line);
    }
    return doc;
}

QByteArray IniDocument::serialize() const {
    QByteArray out;
    if (bom_) out += "\xEF\xBB\xBF";
    for (const Line& line : lines_) out += line.text + line.end;
    return out;
}

QString IniDocument::value(const QString& section, const QString& key) const {
    const int i = findKey(section, key);
    return i < 0 ? QString() : parseLine(lines_[i].text).value;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    const QByteArray encoded = encodeValue(value).toUtf8();
    if (const int i = findKey(section, key); i >= 0) {
        // Keep the key exactly as the file spells it; only the value changes.
        QByteArray& text = lines_[i].text;
        text = text.left(text.indexOf('=') + 1) + encoded;
        return;
    }
    const QByteArray keyLine = trimName(key).toUtf8() + '=' + encoded;
    if (const int last = lastLineOfSection(section); last >= 0) {
        insertLine(last + 1, keyLine);
        return;
    }
    insertLine(lines_.size(), '[' + trimName(section).toUtf8() + ']');
    insertLine(lines_.size(), keyLine);
}

bool IniDocument::canStore(const QString& section, const QString& key, const QString& value) {
    // A line end inside any part would split the line and corrupt the file on the next read.
    auto hasLineEnd = [](const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); };
    if (hasLineEnd(section) || hasLineEnd(key) || hasLineEnd(value)) return false;
    const QString s = trimName(section);
    const QString k = trimName(key);
    if (s.isEmpty() || s.contains(u']')) return false;
    if (k.isEmpty() || k.contains(u'=') || k.front() == u';' || k.front() == u'[') return false;
    return true;
}

QString IniDocument::encodeValue(const QString& value) {
    const bool blankEdge = value.startsWith(u' ') || value.endsWith(u' ');
    const bool quoted = value.size() >= 2 && value.front() == u'"' && value.back() == u'"';
    return blankEdge || quoted ? QStringLiteral("\"") + value + QStringLiteral("\"") : value;
}

int IniDocument::findKey(const QString& section, const QString& key) const {
    const QString s = trimName(section);
    const QString k = trimName(key);
    bool inSection = false;
    for (int i = 0; i < lines_.size(); ++i) {
        const Parsed p = parseLine(lines_[i].text);
        if (p.kind == Kind::Section)
            inSection = sameName(p.name, s);
        else if (inSection && p.kind == Kind::Key && sameName(p.name, k))
            return i;
    }
    return -1;
}

// The last non-blank line of the first section of that name (its header at least), or -1.
int IniDocument::lastLineOfSection(const QString& section) const {
    const QString s = trimName(section);
    int last = -1;
    for (int i = 0; i < lines_.size(); ++i) {
        const Parsed p = parseLine(lines_[i].text);
        if (p.kind == Kind::Section) {
            if (last >= 0) break;
            if (sameName(p.name, s)) last = i;
        } else if (last >= 0 && p.kind != Kind::Blank) {
            last = i;
        }
    }
    return last;
}

void IniDocument::insertLine(int index, const QByteArray& text) {
    if (index > 0 && lines_[index - 1].end.isEmpty()) lines_[index - 1].end = defaultEnd_;
    lines_.insert(index, Line{text, defaultEnd_});
}
