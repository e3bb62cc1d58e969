/*
 * Converts the run record to and from its control file, seven "key =value" lines in a fixed order.
 * Reading goes from a size-bounded file read to the line splitter, which has to succeed seven
 * times in a row, and a value lands in the field that its position selects. Writing produces the
 * same seven lines from the fields. An absent string is written as "(null)" and read back as
 * absent. The type travels as a word but is held as an index into the word table.
 */
#include "platform/analyzer/anareportoutput.h"
#include "platform/durable/boundedread.h"

#include "platform/durable/durablefile.h"

#include <fstream>
#include <sstream>

namespace {
// The position is the type number, so reordering the words changes what a stored type means.
const char* const kWords[7] = {"PERFORMANCE", "STATUS", "RESPONSE", "USAGE", "COMPARE", "ANALOG", "TRACE"};
const char* const kKeys[7] = {"ReportOutput", "ReportType", "BuildName", "LogFolder",
                              "LogName",      "OutFile",    "GrpFile"};
constexpr size_t kMaxControlBytes = 64 * 1024;

// One "key =value" line: the key is the first blank-delimited word, then
// optional blanks, the equals sign, and the value unchanged to the line end.
bool SplitLine(const std::string& text, size_t& pos, std::string& key, std::string& value)
{
    // Line ends count as blanks here, so empty lines before a key are skipped.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    size_t b = pos;
    while (pos < text.size() && !isSpace(text[pos]))
        ++pos;
    if (pos == b)
        return false;
    key = text.substr(b, pos - b);
    // A key glued to its equals sign ("key=") is read the way the pattern
    // reads it: the word takes the sign too and the line fails.
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    if (pos >= text.size() || text[pos] != '=')
        return false;
    ++pos;
    // The value keeps the blanks after the equals sign: "OutFile = a.txt" yields " a.txt".
    size_t e = text.find('\n', pos);
    if (e == std::string::npos)
        e = text.size();
    value = text.substr(pos, e - pos);
    if (!value.empty() && value.back() == '\r')
        value.pop_back();
    pos = e;
    if (key.size() > kControlKeyMax || value.size() > kControlValueMax)
        return false;
    // An empty value fails the line, which is why the writer puts "(null)" for an empty field.
    return !value.empty();
}
} // namespace

int CAnaReportOutput::TypeFromName(const std::string& word)
{
    for (int i = 0; i < 7; ++i)
        if (word == kWords[i])
            return i;
    return -1;
}

std::string CAnaReportOutput::TypeWord(int anaType)
{
    return anaType >= 0 && anaType <= 6 ? kWords[anaType] : "";
}

bool CAnaReportOutput::ReadControlFile()
{
    if (!szControlFile)
        return false;
    std::string text;
    if (durable::ReadBoundedFile(*szControlFile, kMaxControlBytes, text) != durable::ReadResult::Ok)
        return false;
    return ReadControlText(text);
}

bool CAnaReportOutput::ReadControlText(const std::string& text)
{
    size_t pos = 0;
    // The position decides the field: a line whose key differs from the one expected there is used
    // up and its field keeps its value. Fields set before a failing line stay set.
    for (int i = 0; i < 7; ++i) {
        std::string key, value;
        if (!SplitLine(text, pos, key, value))
            return false;
        if (key != kKeys[i])
            continue;
        OptString v = value == "(null)" ? OptString() : OptString(value);
        switch (i) {
        case 0: szReportOutput = v; break;
        case 1: nType = v ? TypeFromName(*v) : -1; break;
        case 2: szBuildName = v; break;
        case 3: szLogFolder = v; break;
        case 4: szLogName = v; break;
        case 5: szOutFile = v; break;
        case 6: szGrpFile = v; break;
        }
    }
    return true;
}

std::string CAnaReportOutput::ControlText() const
{
    auto val = [](const OptString& s) {
        if (!s || s->empty())
            return std::string("(null)");
        std::string v = *s;
        // A line break inside a value would push the following keys out of their positions on
        // reading.
        for (char& c : v)
            if (c == '\n' || c == '\r')
                c = ' ';
        return v;
    };
    const std::string type = TypeWord(nType);
    std::ostringstream o;
    o << "ReportOutput =" << val(szReportOutput) << "\n"
      << "ReportType =" << (type.empty() ? "(null)" : type) << "\n"
      << "BuildName =" << val(szBuildName) << "\n"
      << "LogFolder =" << val(szLogFolder) << "\n"
      << "LogName =" << val(szLogName) << "\n"
      << "OutFile =" << val(szOutFile) << "\n"
      << "GrpFile =" << val(szGrpFile) << "\n";
    return o.str();
}

bool CAnaReportOutput::WriteControlFile(const std::string& path) const
{
    // A value the reader would refuse is not written at all.
    for (const OptString* v : {&szReportOutput, &szBuildName, &szLogFolder, &szLogName, &szOutFile, &szGrpFile})
        if (*v && (*v)->size() > kControlValueMax)
            return false;
    return durable::WriteFile(path, ControlText());
}
