/*
 * Keeps a whole INI file in memory as an ordered list of sections, and answers reads and writes
 * from that list. Each public call that touches the list takes the mutex, reloads the file if its
 * time or size differs from the last load, and then searches by name. A write changes the list and
 * saves the complete file before it returns. Escape and Unescape are a pair: what one writes, the
 * other must read back unchanged.
 */
#include "platform/win/profile.h"

#include "platform/durable/boundedread.h"
#include "platform/durable/durablefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <mutex>
#include <vector>

namespace {
struct Value {
    QString name;
    QString text;
};
struct Section {
    QString name;
    std::vector<Value> values;
};

// Values may hold line breaks and leading blanks: escape what INI cannot keep.
QString Escape(const QString& s)
{
    // The backslash itself is doubled, so a stored "\n" can be told from a real line break: the
    // text C:\new is written as C:\\new and comes back the same.
    QString out;
    for (QChar c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    // ParseSections trims each value, so blanks at either end survive only inside quotes. Text
    // that itself starts with a quote gets an outer pair too, because Unescape strips one pair.
    if (!out.isEmpty() && (out.front().isSpace() || out.back().isSpace() || out.front() == '"'))
        out = '"' + out + '"';
    return out;
}

QString Unescape(QString s)
{
    // The outer quotes go first, and only one pair of them; escapes are resolved in what remains.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = s.mid(1, s.size() - 2);
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const QChar e = s[++i];
            // Any character other than n or r stands for itself, which turns a doubled backslash
            // into one. A single backslash at the very end is kept by the branch below.
            out += e == 'n' ? QChar('\n') : e == 'r' ? QChar('\r') : e;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A profile is small; anything beyond this is not one and is not read.
constexpr qint64 kMaxProfileBytes = 16 * 1024 * 1024;

QByteArray ReadProfileBytes(const QString& path)
{
    QByteArray bytes;
    if (durable::ReadBoundedFile(path, kMaxProfileBytes, bytes) != durable::ReadResult::Ok)
        return {};
    return bytes;
}

std::vector<Section> ParseSections(const QByteArray& bytes)
{
    std::vector<Section> sections;
    QTextStream in(bytes);
    // Points into the vector, which may move its elements when it grows; it is therefore set again
    // after each push_back.
    Section* current = nullptr;
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (line.endsWith('\r'))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(';'))
            continue;
        if (t.startsWith('[') && t.endsWith(']')) {
            sections.push_back(Section{t.mid(1, t.size() - 2), {}});
            current = &sections.back();
            continue;
        }
        // The first '=' divides the line, so "a=b=c" gives the name "a" and the text "b=c". Lines
        // without one, or ahead of the first section, are skipped. Like comment lines they are not
        // held in memory, so the next Save writes the file without them.
        const int eq = line.indexOf('=');
        if (!current || eq < 0)
            continue;
        current->values.push_back(Value{line.left(eq).trimmed(), Unescape(line.mid(eq + 1).trimmed())});
    }
    return sections;
}
} // namespace

// The methods here take no lock themselves: the caller must hold the mutex, which is not
// recursive. The cached state is mutable because const getters may have to reload it.
struct CProfile::Impl {
    mutable std::mutex mutex;
    QString path;
    mutable std::vector<Section> sections;
    mutable QDateTime loadedStamp;
    mutable qint64 loadedSize = -1;
    mutable bool loaded = false;
    mutable QString lastError;

    void LoadIfChanged() const
    {
        // Time and size are taken before the file is read. A change that lands in between then
        // shows as a difference at the next call and causes another read.
        QFileInfo fi(path);
        const QDateTime stamp = fi.exists() ? fi.lastModified() : QDateTime();
        const qint64 size = fi.exists() ? fi.size() : -1;
        if (loaded && stamp == loadedStamp && size == loadedSize)
            return;
        loaded = true;
        loadedStamp = stamp;
        loadedSize = size;
        // This replaces the whole list, so a pointer from Find or FindSection is good only until
        // the next load and must be used under the same lock.
        sections = ParseSections(ReadProfileBytes(path));
    }

    bool Save() const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString text;
        QTextStream out(&text);
        for (const Section& s : sections) {
            out << '[' << s.name << "]\n";
            for (const Value& v : s.values)
                out << v.name << '=' << Escape(v.text) << '\n';
            out << '\n';
        }
        // The stream buffers its output; without the flush the string could still lack its end
        // when it is converted below.
        out.flush();
        if (!durable::WriteFile(path, text.toUtf8(), &lastError)) {
            // Read the file again next time, so that what is shown is what is kept.
            loaded = false;
            return false;
        }
        lastError.clear();
        // Remembering the time and size of our own write keeps the next call from reading the file
        // back as if another process had changed it.
        QFileInfo fi(path);
        loadedStamp = fi.lastModified();
        loadedSize = fi.size();
        return true;
    }

    // When a file holds several sections of the same name, the first one is used.
    Section* FindSection(const QString& name) const
    {
        for (Section& s : sections)
            if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }

    const Value* Find(const QString& section, const QString& entry) const
    {
        LoadIfChanged();
        if (Section* s = FindSection(section))
            for (const Value& v : s->values)
                if (v.name.compare(entry, Qt::CaseInsensitive) == 0)
                    return &v;
        return nullptr;
    }

    bool Write(const QString& section, const QString& entry, const QString& text)
    {
        // Reloading first keeps changes made by another process, since Save rewrites the whole
        // file from memory.
        LoadIfChanged();
        Section* s = FindSection(section);
        if (!s) {
            sections.push_back(Section{section, {}});
            s = &sections.back();
        }
        bool found = false;
        // The loop does not stop at the first match, so duplicates of a value all get the new
        // text; the spelling of the name stays as it was.
        for (Value& v : s->values)
            if (v.name.compare(entry, Qt::CaseInsensitive) == 0) {
                v.text = text;
                found = true;
            }
        if (!found)
            s->values.push_back(Value{entry, text});
        return Save();
    }
};

// Only the path is set here; the file is first read when a value is asked for or written.
CProfile::CProfile(const QString& root, const QString& application) : d(std::make_unique<Impl>())
{
    d->path = DefaultPath(root, application);
}

CProfile::~CProfile() = default;

// The root becomes folders and the application a single file name: root "Software\..\Tools" with
// application "a/b" gives <base>/Software/Tools/a_b.ini. The ".." is dropped, not resolved, so
// "Software" stays.
QString CProfile::DefaultPath(const QString& root, const QString& application)
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + "/.config";
    QString rel = root;
    rel.replace('\\', '/');
    // A root from a setting must not climb out of the configuration folder.
    QStringList parts;
    for (const QString& p : rel.split('/', Qt::SkipEmptyParts))
        if (p != "." && p != "..")
            parts << p;
    QString app = application;
    app.replace('/', '_').replace('\\', '_');
    if (app.isEmpty() || app == "." || app == "..")
        app = "profile";
    parts << app + ".ini";
    return base + "/" + parts.join('/');
}

void CProfile::SetPath(const QString& path)
{
    std::lock_guard lock(d->mutex);
    d->path = path;
    // Forces a load from the new path, even if that file happens to have the same time and size as
    // the old one.
    d->loaded = false;
}

QString CProfile::Path() const
{
    std::lock_guard lock(d->mutex);
    return d->path;
}

int CProfile::GetInt(const QString& section, const QString& entry, int nDefault) const
{
    std::lock_guard lock(d->mutex);
    const Value* v = d->Find(section, entry);
    if (!v)
        return nDefault;
    bool ok = false;
    const QString t = v->text.trimmed();
    // "0x1F" gives 31, while text that is empty or no number gives the default. Parsing in 64 bits
    // lets "0xFFFFFFFF" through, which the conversion to int then turns into -1.
    const qlonglong n = t.startsWith("0x", Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16) : t.toLongLong(&ok);
    return ok ? int(n) : nDefault;
}

QString CProfile::GetString(const QString& section, const QString& entry, const QString& strDefault) const
{
    std::lock_guard lock(d->mutex);
    const Value* v = d->Find(section, entry);
    return v ? v->text : strDefault;
}

// On false, data is left untouched, so a caller can fill it with a default beforehand.
bool CProfile::GetBinary(const QString& section, const QString& entry, QByteArray& data) const
{
    std::lock_guard lock(d->mutex);
    const Value* v = d->Find(section, entry);
    if (!v)
        return false;
    data = QByteArray::fromHex(v->text.toLatin1());
    return true;
}

bool CProfile::HasValue(const QString& section, const QString& entry) const
{
    std::lock_guard lock(d->mutex);
    return d->Find(section, entry) != nullptr;
}

QStringList CProfile::Sections() const
{
    std::lock_guard lock(d->mutex);
    d->LoadIfChanged();
    QStringList names;
    for (const Section& s : d->sections)
        names << s.name;
    return names;
}

QStringList CProfile::Entries(const QString& section) const
{
    std::lock_guard lock(d->mutex);
    d->LoadIfChanged();
    QStringList names;
    for (const Section& s : d->sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            for (const Value& v : s.values)
                names << v.name;
    return names;
}

bool CProfile::WriteInt(const QString& section, const QString& entry, int nValue)
{
    std::lock_guard lock(d->mutex);
    return d->Write(section, entry, QString::number(nValue));
}

bool CProfile::WriteString(const QString& section, const QString& entry, const QString& value)
{
    std::lock_guard lock(d->mutex);
    return d->Write(section, entry, value);
}

bool CProfile::WriteBinary(const QString& section, const QString& entry, const QByteArray& data)
{
    std::lock_guard lock(d->mutex);
    return d->Write(section, entry, QString::fromLatin1(data.toHex()));
}

// Only the first section of that name is changed. A section that is not there counts as success
// and nothing is written.
bool CProfile::Delete(const QString& section, const QString& entry)
{
    std::lock_guard lock(d->mutex);
    d->LoadIfChanged();
    for (auto it = d->sections.begin(); it != d->sections.end(); ++it) {
        if (it->name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        if (entry.isEmpty()) {
            // Erasing ends the use of the iterator; the loop is left through the return below
            // before it could be advanced.
            d->sections.erase(it);
        } else {
            auto& vals = it->values;
            std::erase_if(vals, [&](const Value& v) { return v.name.compare(entry, Qt::CaseInsensitive) == 0; });
        }
        return d->Save();
    }
    return true;
}

QString CProfile::LastError() const
{
    std::lock_guard lock(d->mutex);
    return d->lastError;
}

// Works on its own list and needs no lock. "[a]", "x=1" and "y=2" on three lines give 2.
qsizetype CProfile::ParseForCheck(const QByteArray& text)
{
    qsizetype count = 0;
    for (const Section& s : ParseSections(text))
        count += qsizetype(s.values.size());
    return count;
}
