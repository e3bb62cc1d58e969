#pragma once
// A listing layout file (docs/listing-layouts.md): what it says, read from
// text of ours. The reader is bounded (file size, line length, counts of
// parameters, sections and columns) and names the line of every error.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace print {

struct LayoutParameter {
    QString name;
    int valueType = 4; // ValueType of printengine.h
    QString prompt;
    QVariant defaultValue; // invalid when the layout gives none
};

struct LayoutColumn {
    QString heading;
    int widthPercent = 0; // 0: a share of what the others leave
    enum Format { Text, Number, Date, DateTime } format = Text;
    enum Align { Left, Right, Center } align = Left;
};

struct LayoutSection {
    QString heading;
    // The query as written, with @{Name} references to parameters.
    QString query;
    // The query with each @{Name} turned into '?', and the parameter names
    // in the order their values are bound.
    QString boundQuery;
    QStringList bindOrder;
    std::vector<LayoutColumn> columns;
    int groupColumn = -1; // index into columns, -1: no grouping
    bool totals = false;
    int limit = 10000;
    int line = 0; // where the section starts
};

struct LayoutPage {
    enum Size { A4, Letter, Legal, A3 } size = A4;
    bool landscape = false;
    int marginMm = 15;
};

// The bytes of a layout file, shipped inside the program (":/...") or a
// regular file of at most CLayout::kMaxFileBytes; false with why.
bool ReadLayoutFile(const QString& path, QByteArray& bytes, QString* why = nullptr);
// Copies a layout to a new file through the durable writer (owner-only, so
// writable by its owner); an existing target is never replaced. False with
// why.
bool CopyLayoutFile(const QString& source, const QString& target, QString* why = nullptr);

class CLayout {
public:
    static constexpr qint64 kMaxFileBytes = 1 << 20;
    static constexpr int kMaxLineChars = 8192;
    static constexpr int kMaxParameters = 32;
    static constexpr int kMaxSections = 16;
    static constexpr int kMaxColumns = 32;
    static constexpr int kMaxQueryChars = 64 * 1024;
    static constexpr int kMaxLimit = 100000;
    static constexpr int kMaxNameChars = 128;

    // Parses text. false with Error() = "Line n: what is wrong".
    bool Parse(const QString& text);
    // Reads a file (a regular file of at most kMaxFileBytes, UTF-8).
    bool Load(const QString& path);
    const QString& Error() const { return m_error; }

    int version = 0;
    QString title;
    LayoutPage page;
    std::vector<LayoutParameter> parameters;
    std::vector<LayoutSection> sections;

    int ParameterIndex(const QString& name) const;

private:
    bool fail(int line, const QString& what);
    QString m_error;
};

// Splits one layout line into words: blanks separate words, "double quotes"
// keep blanks and take \" and \\ escapes, key=value keeps a quoted value
// after '='. false with error when a quote is not closed.
bool SplitLayoutWords(const QString& line, QStringList& words, QString& error);

} // namespace print
