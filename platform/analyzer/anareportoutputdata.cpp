/*
 * Reads graph data text into settings and rows, derives what a view shows, and writes the text
 * back. Reading goes line by line: "#" lines carry a key and its value, ARRAY or GENERAL lines the
 * counts, HOLE the filler for missing values. Settings take effect as they are met, so kind, scale
 * factor, labels and counts have to come before the rows that depend on them. Response rows are
 * only noted in this pass and parsed after it, on several threads when there are many; then rows
 * are sorted and the shown ones picked. Writing emits the keys in an order that meets these
 * dependencies.
 */
#include "platform/analyzer/anareportoutputdata.h"
#include "platform/durable/boundedread.h"

#include "platform/durable/durablefile.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>
#include <thread>

namespace {

// The position is the kind number; slot 0 stays blank because 0 stands for an unknown kind.
const char* const kKindWords[6] = {"", "COMPARE", "PERFORMANCE", "RESPONSE", "STATUS", "USAGE"};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

void SkipBlanks(std::string_view s, size_t& pos)
{
    while (pos < s.size() && IsBlank(s[pos]))
        ++pos;
}

// The next word, or the text of a double-quoted item, as a view into s.
bool NextItemView(std::string_view s, size_t& pos, std::string_view& out)
{
    SkipBlanks(s, pos);
    if (pos >= s.size())
        return false;
    // A quoted item may hold blanks or be empty and still counts as found. For the text "a b" 3
    // with its quotes, the first call yields a b and the second 3. Without a closing quote the
    // item runs to the end of s.
    if (s[pos] == '"') {
        size_t e = s.find('"', pos + 1);
        if (e == std::string_view::npos) {
            out = s.substr(pos + 1);
            pos = s.size();
        } else {
            out = s.substr(pos + 1, e - pos - 1);
            pos = e + 1;
        }
        return true;
    }
    size_t b = pos;
    while (pos < s.size() && !IsBlank(s[pos]))
        ++pos;
    out = s.substr(b, pos - b);
    return true;
}

bool NextItem(std::string_view s, size_t& pos, std::string& out)
{
    std::string_view v;
    if (!NextItemView(s, pos, v))
        return false;
    out.assign(v);
    return true;
}

// A decimal integer at the start of t, read as strtoll reads it (leading
// blanks, a sign, saturation on overflow); false when there is none.
bool ParseInt(std::string_view t, long long& out)
{
    // A view need not end in a zero byte, so the digits are delimited by hand rather than handed
    // to strtoll.
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    size_t digits = i;
    while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9')
        ++digits;
    // A sign without digits counts as no number.
    if (digits == i) {
        out = 0;
        return false;
    }
    unsigned long long magnitude = 0;
    const auto r = std::from_chars(t.data() + i, t.data() + digits, magnitude);
    // The negative side reaches one further than the positive one: 9223372036854775808 fits only
    // with a minus sign. Below, that value is negated in unsigned arithmetic, where it cannot
    // overflow.
    const unsigned long long limit =
        negative ? (unsigned long long)std::numeric_limits<long long>::max() + 1 : (unsigned long long)std::numeric_limits<long long>::max();
    if (r.ec == std::errc::result_out_of_range || magnitude > limit)
        out = negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    else
        out = negative ? (long long)(0 - magnitude) : (long long)magnitude;
    return true;
}

// An item that is not a number is used up although the result is false, so the fields after it
// keep their places. Text after the digits is ignored: 12ab gives 12.
bool NextInt(std::string_view s, size_t& pos, long long& out)
{
    std::string_view t;
    if (!NextItemView(s, pos, t))
        return false;
    return ParseInt(t, out);
}

// The fields of a SET_TINFO line's value into a Response row.
void ParseResponseRow(std::string_view value, CAnaGraphRow& row)
{
    // Fields are taken strictly in the order ResponseRowText writes them, and lp carries the
    // position from one to the next. A missing or unreadable number becomes 0 without stopping the
    // row.
    size_t lp = 0;
    long long iv = 0;
    std::string_view t;
    row.nFirst = NextInt(value, lp, iv) ? iv : 0;
    NextItem(value, lp, row.strScript);
    row.nSecond = NextInt(value, lp, iv) ? iv : 0;
    NextItem(value, lp, row.name);
    SkipBlanks(value, lp);
    // Compared with its quotes, so anything but a quoted P counts as failed. The call after it
    // steps over the item. lp is at most the length of value here, so compare cannot throw.
    row.bPassed = value.compare(lp, 3, "\"P\"") == 0;
    NextItemView(value, lp, t);
    row.dStart = double(NextInt(value, lp, iv) ? iv : 0);
    row.dEnd = double(NextInt(value, lp, iv) ? iv : 0);
    NextItemView(value, lp, t); // "Non-X"
    NextItem(value, lp, row.strTester);
    row.nShownFile = NextInt(value, lp, iv) ? int(iv) : 0;
}

// A row still to be parsed. It is named by index, since the row vector may move its elements as it
// grows, and value points into the text being read, which has to outlive the parsing.
struct PendingResponseRow {
    size_t index;
    std::string_view value;
};

// Parses the Response rows found while the text was read, on several
// threads when there are many; progress is told on the calling thread.
void ParsePendingResponseRows(const std::vector<PendingResponseRow>& pending, std::vector<CAnaGraphRow>& rows,
                              long long range, const CAnaReportOutputData::Progress& progress)
{
    // Rounded up: 40000 rows make 3 chunks, which the calling thread handles alone, and 70000 rows
    // make 5, enough to start helpers.
    constexpr size_t kChunk = 16384;
    const size_t chunks = (pending.size() + kChunk - 1) / kChunk;
    // Chunks cover separate stretches of pending, and its entries name different rows, so threads
    // never write to the same row and need no lock.
    auto parseChunk = [&](size_t c) {
        const size_t end = std::min(pending.size(), (c + 1) * kChunk);
        for (size_t i = c * kChunk; i < end; ++i)
            ParseResponseRow(pending[i].value, rows[pending[i].index]);
    };
    // One thread fewer than the processor count, as the caller works too, and no more than 7 or
    // the chunks left over for others. An unknown processor count is reported as 0 and gives no
    // helpers.
    const size_t helpers =
        chunks < 4 ? 0 : std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()) - 1, 7, chunks - 1});
    // next hands each chunk to exactly one thread, done drives the progress figure, and failed
    // makes all threads stop taking chunks.
    std::atomic<size_t> next{0}, done{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (size_t c; !failed && (c = next++) < chunks;) {
            // An exception leaving a thread's function would end the program, so it is turned into
            // a flag that the caller checks after joining.
            try {
                parseChunk(c);
            } catch (...) {
                failed = true;
            }
            ++done;
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    // This thread works too, and between its chunks tells how far all are.
    for (size_t c; !failed && (c = next++) < chunks;) {
        try {
            parseChunk(c);
        } catch (...) {
            failed = true;
        }
        ++done;
        // The last chunk is usually partly filled, so the product can overshoot: 5 chunks count as
        // 81920 for 70000 rows. The minimum keeps the figure within range.
        if (progress)
            progress(std::min<long long>(range, (long long)(std::min(done.load(), chunks) * kChunk)), range);
    }
    // Joining comes before the throw, because the helpers use local variables of this function by
    // reference.
    for (auto& t : threads)
        t.join();
    if (failed)
        throw std::bad_alloc();
    if (progress)
        progress((long long)rows.size(), range);
}

std::string Quote(const std::string& s)
{
    // A double quote inside a name would end it early on reading.
    std::string r = s;
    std::replace(r.begin(), r.end(), '"', '\'');
    // Line breaks would split the row over two lines, and the reader works line by line.
    std::replace(r.begin(), r.end(), '\n', ' ');
    std::replace(r.begin(), r.end(), '\r', ' ');
    return "\"" + r + "\"";
}

// Shortest decimal text that reads back to the same double.
std::string Decimal(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

const char* OnOff(bool b)
{
    return b ? "ON" : "OFF";
}

} // namespace

CAnaReportOutputData::CAnaReportOutputData()
    : strAxesFont("Sans Serif,8,Regular"), strHeaderFont("Sans Serif,8,Regular"),
      strFooterFont("Sans Serif,8,Regular")
{
}

std::string CAnaReportOutputData::KindWord(int dataKind)
{
    return dataKind >= 1 && dataKind <= 5 ? kKindWords[dataKind] : "";
}

// The result 0 means no match, which ReadText treats as a failure.
int CAnaReportOutputData::KindFromWord(const std::string& word)
{
    for (int i = 1; i <= 5; ++i)
        if (word == kKindWords[i])
            return i;
    return 0;
}

bool CAnaReportOutputData::Fail(const char* text)
{
    // Returns false so that a caller can record the text and leave in one statement.
    m_error = text;
    return false;
}

double CAnaReportOutputData::Value(const std::string& token) const
{
    // Undoes the scaling of the file: with a factor of 1000 the token 1250 becomes 1.25. The
    // factor therefore has to be known before values are read. A token that is no number gives 0.
    const double v = std::strtod(token.c_str(), nullptr);
    return nScaleFactor > 1 ? v / nScaleFactor : v;
}

void CAnaReportOutputData::SetPointLabels(const std::vector<std::string>& labels)
{
    // Only the joined text is set here. The label lists are made from it by SetCounts, which has
    // to be called afterwards.
    szPointLabels.clear();
    for (const auto& l : labels) {
        if (!szPointLabels.empty())
            szPointLabels += ' ';
        szPointLabels += Quote(l);
    }
}

// Starts a new set of rows: stores the counts, drops rows already held and splits the label text
// according to the kind. Kind and label text have to be set first. n must not be negative, since
// it is converted to an unsigned size.
void CAnaReportOutputData::SetCounts(long long n, long long m)
{
    nRows = n;
    nPoints = m;
    ppRows.clear();
    // The count may come from a file, so the space reserved up front is limited to 65536 rows
    // however large n is.
    ppRows.reserve(size_t(std::min<long long>(n, 1 << 16)));
    ppPointLabels.clear();
    ppPointLabelParts.clear();
    // Labels are separated at blanks and lose their first and last character, the quotes: "50%"
    // "90%" gives 50% and 90%. A label with a blank inside would be split in two.
    if (nDataKind == GDK_PERFORMANCE) {
        size_t pos = 0;
        while (pos < szPointLabels.size()) {
            SkipBlanks(szPointLabels, pos);
            size_t b = pos;
            while (pos < szPointLabels.size() && !IsBlank(szPointLabels[pos]))
                ++pos;
            if (pos > b) {
                std::string t = szPointLabels.substr(b, pos - b);
                // Text too short to hold two quotes still adds an empty label, which keeps later
                // labels at their positions.
                ppPointLabels.push_back(t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string());
            }
        }
    } else if (nDataKind == GDK_COMPARE) {
        // Here the quotes delimit the labels, so blanks inside are kept. The first three parts
        // between slashes are stored apart and the remainder is the label: "B/C1/C2/Mean" gives
        // the parts B, C1, C2 and the label Mean. With fewer slashes the missing parts and the
        // label are empty.
        size_t pos = 0;
        while (true) {
            size_t open = szPointLabels.find('"', pos);
            if (open == std::string::npos)
                break;
            size_t close = szPointLabels.find('"', open + 1);
            // An unclosed label runs to the end; pos then lies past the text, the next search
            // finds nothing and the loop ends.
            if (close == std::string::npos)
                close = szPointLabels.size();
            std::string text = szPointLabels.substr(open + 1, close - open - 1);
            std::vector<std::string> parts;
            size_t p = 0;
            for (int i = 0; i < 3; ++i) {
                size_t slash = text.find('/', p);
                if (slash == std::string::npos) {
                    parts.push_back(text.substr(p));
                    p = text.size();
                } else {
                    parts.push_back(text.substr(p, slash - p));
                    p = slash + 1;
                }
            }
            ppPointLabelParts.push_back(parts);
            ppPointLabels.push_back(p <= text.size() ? text.substr(p) : std::string());
            pos = close + 1;
        }
    } else if (nDataKind == GDK_STATUS) {
        // This kind has fixed columns, so its labels do not come from the file.
        ppPointLabels = {"CmdID", "NUM", "Passed", "Failed", "% Passed", "% Failed"};
    }
}

bool CAnaReportOutputData::ReadFile(const std::string& path, const Progress& progress)
{
    std::string text;
    // When the file cannot be read, only the error text changes; rows and settings stay as they
    // were.
    switch (durable::ReadBoundedFile(path, kMaxGraphFileBytes, text)) {
    case durable::ReadResult::Ok:
        return ReadText(text, progress);
    case durable::ReadResult::TooLarge:
        return Fail("The graph data file is too large.");
    case durable::ReadResult::NotRegular:
        return Fail("Is not a regular file.");
    default:
        return Fail("Does not exist.");
    }
}

bool CAnaReportOutputData::ReadText(const std::string& text, const Progress& progress)
{
    // Only the error is reset. A setting whose key is absent from the text keeps the value it had
    // before the call.
    m_error.clear();
    size_t pos = 0;
    // One line without its line end; `raw` keeps the end for verbatim keys.
    const std::string_view all(text);
    // Returns false only at the end of the text; an empty line returns true with an empty view.
    // Both "\n" and "\r\n" ends are removed from the view.
    auto nextLine = [&](std::string_view& line, std::string* raw = nullptr) {
        if (pos >= all.size())
            return false;
        size_t e = all.find('\n', pos);
        const size_t end = e == std::string_view::npos ? all.size() : e + 1;
        if (raw)
            raw->assign(all.substr(pos, end - pos));
        line = all.substr(pos, (e == std::string_view::npos ? all.size() : e) - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = end;
        return true;
    };
    // Steps over a line without building a view of it, for the lines whose content is not needed.
    auto skipLine = [&] {
        if (pos >= text.size())
            return false;
        const size_t e = text.find('\n', pos);
        pos = e == std::string::npos ? text.size() : e + 1;
        return true;
    };
    // A Response output's rows are found first and their fields read
    // afterwards, in parallel.
    std::vector<PendingResponseRow> pending;
    // Adds an empty row at once, so that file order and the limit of nRows are settled in the
    // sequential pass, and notes where its fields are to be read from.
    auto storeResponseRow = [&](std::string_view value) {
        if (nDataKind == GDK_USAGE || (long long)ppRows.size() >= nRows)
            return;
        ppRows.emplace_back();
        pending.push_back({ppRows.size() - 1, value});
    };
    auto storeRow = [&](CAnaGraphRow&& row) {
        if (nDataKind == GDK_USAGE)
            return;
        // Rows beyond the count line's n are dropped, not stored.
        if ((long long)ppRows.size() >= nRows)
            return;
        ppRows.push_back(std::move(row));
        if (progress && nDataKind == GDK_RESPONSE)
            progress((long long)ppRows.size(), nRows);
    };
    // Sizes the row to the point count first, so missing values stay holes and surplus ones are
    // ignored: with 5 points and 3 values the last two are dHole. The HOLE line therefore has to
    // come before the rows.
    auto readValues = [&](std::string_view data, std::vector<double>& out) {
        out.assign(size_t(std::max<long long>(nPoints, 0)), dHole);
        size_t p = 0;
        std::string t;
        for (size_t i = 0; i < out.size() && NextItem(data, p, t); ++i)
            out[i] = Value(t);
    };

    // Lines, keys and values are views into the text: a million rows make
    // no million copies of their lines.
    std::string_view line, key, value;
    std::string word;
    while (nextLine(line)) {
        if (line.empty())
            continue;
        if (line[0] == '#') {
            size_t p = 1;
            SkipBlanks(line, p);
            size_t kb = p;
            while (p < line.size() && !IsBlank(line[p]))
                ++p;
            key = line.substr(kb, p - kb);
            if (p < line.size())
                ++p; // the one blank after the key
            value = line.substr(std::min(p, line.size()));
            size_t vp = 0;
            // The first item of the value without its quotes, which is all that most keys need.
            // Keys with several fields or free text go back to value.
            word.clear();
            NextItem(value, vp, word);

            // A Response output is almost all SET_TINFO lines: they are looked at first.
            if (key == "SET_TINFO") {
                // Three more lines belong to each response. They repeat figures from the key line,
                // so they are skipped, but a text that ends before them is refused.
                for (int i = 0; i < 3; ++i)
                    if (!skipLine())
                        return Fail("Invalid data.");
                storeResponseRow(value);
            } else if (key == "GRAPH_TYPE") {
                nDataKind = KindFromWord(word);
                if (!nDataKind)
                    return Fail("Type unknown.");
            } else if (key == "SCALE_FACTOR") {
                const long long f = std::strtoll(word.c_str(), nullptr, 10);
                // Accepts positive multiples of ten up to 1000000000 and falls back to 1, meaning
                // unscaled: 1000 is kept, 25 becomes 1.
                nScaleFactor = f > 0 && f % 10 == 0 && f <= 1000000000 ? int(f) : 1;
            } else if (key == "X_TITLE" || key == "Y_TITLE" || key == "HEADER_STRINGS" || key == "FOOTER_STRINGS") {
                // Takes the text between the quotes, blanks included. A value of nothing but
                // quotes gives an empty title.
                size_t b = value.find_first_not_of('"');
                std::string t;
                if (b != std::string_view::npos) {
                    size_t e = value.find('"', b);
                    t = value.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
                }
                (key == "X_TITLE" ? strXTitle : key == "Y_TITLE" ? strYTitle : key == "HEADER_STRINGS" ? strHeader : strFooter) = t;
            } else if (key == "GRAPHSTYLE") {
                char* e = nullptr;
                long v = std::strtol(word.c_str(), &e, 10);
                // Anything other than 0, 1 or 2 becomes 2.
                nGraphStyle = e != word.c_str() && v >= 0 && v <= 2 ? int(v) : 2;
            } else if (key == "GRAPHTYPE") {
                char* e = nullptr;
                long v = std::strtol(word.c_str(), &e, 10);
                // Clamped so that it fits an int. Whether the type is a known one is decided by
                // SetGraphType once the whole text is read.
                nGraphType = e != word.c_str() ? int(std::clamp<long>(v, -1000, 1000)) : 2;
            } else if (key == "LOGSCALE") {
                bLogScale = word == "ON";
            } else if (key == "INVERTAXES") {
                bInvertAxes = word == "ON";
            } else if (key == "DATALABELS") {
                bDataLabels = word == "ON";
            } else if (key == "LEGEND") {
                bLegend = word == "ON";
            } else if (key == "GRIDLINES") {
                bGridLines = word == "ON";
            } else if (key == "RESPONSEFILTER") {
                bResponseFilter = word == "ON";
            } else if (key == "CMDIDFILTER") {
                bCmdIdFilter = word == "ON";
            } else if (key == "RESPONSELOWER") {
                dResponseLower = std::strtod(word.c_str(), nullptr);
            } else if (key == "RESPONSEUPPER") {
                dResponseUpper = std::strtod(word.c_str(), nullptr);
            } else if (key == "CIDFILTERTYPE") {
                // The whole value is taken, not its first item, so a filter with blanks survives
                // reading and writing.
                strCmdIdFilterType = value.empty() ? std::string("STRING") : std::string(value);
            } else if (key == "CIDFILTERSTRING") {
                strCmdIdFilterString = value.empty() ? std::string("*") : std::string(value);
            } else if (key == "FILTEROPERATION") {
                bFilterOr = word == "OR";
            } else if (key == "POINT_LABELS") {
                // Kept verbatim; the next count line splits it, so this key has to precede that
                // line.
                szPointLabels = std::string(value);
            } else if (key == "XAXIS") {
                std::string_view xl;
                // The numbers stand on the following line. Its raw form, line end included, is
                // kept so that WriteText can repeat it unchanged.
                if (!nextLine(xl, &strXAxisLine))
                    return Fail("Invalid data.");
                pXValues.clear();
                size_t xp = 0;
                long long v = 0;
                // Ends at the first item that is not a number, or when the limit on stored values
                // is reached.
                while (NextInt(xl, xp, v) && (long long)pXValues.size() < std::max<long long>(nPoints, kMaxPoints))
                    pXValues.push_back(v);
            } else if (key == "SET_LABEL") {
                // The row's figures are on the line after the key, so both are needed to make a
                // row.
                std::string_view data;
                if (!nextLine(data))
                    return Fail("Invalid data.");
                CAnaGraphRow row;
                size_t lp = 0;
                NextItem(value, lp, row.name);
                long long iv = 0;
                std::string t;
                // The fields after the name depend on the kind, which is why GRAPH_TYPE has to
                // come before the first row.
                switch (nDataKind) {
                case GDK_COMPARE:
                    row.nShownFile = NextInt(value, lp, iv) ? int(iv) : 0;
                    readValues(data, row.values);
                    break;
                case GDK_PERFORMANCE:
                    row.nNum = NextInt(value, lp, iv) ? iv : 0;
                    row.dMean = NextItem(value, lp, t) ? Value(t) : 0;
                    row.dStdDev = NextItem(value, lp, t) ? Value(t) : 0;
                    row.nShownFile = NextInt(value, lp, iv) ? int(iv) : 0;
                    readValues(data, row.values);
                    break;
                case GDK_STATUS: {
                    row.nNum = NextInt(value, lp, iv) ? iv : 0;
                    row.nShownFile = NextInt(value, lp, iv) ? int(iv) : 0;
                    size_t dp = 0;
                    // Passed and failed are plain counts, while the percentages go through the
                    // scale factor.
                    row.nPassed = NextInt(data, dp, iv) ? iv : 0;
                    row.nFailed = NextInt(data, dp, iv) ? iv : 0;
                    row.dPctPassed = NextItem(data, dp, t) ? Value(t) : 0;
                    row.dPctFailed = NextItem(data, dp, t) ? Value(t) : 0;
                    break;
                }
                default:
                    break;
                }
                // Checked before the row is stored, so a size of nRows - 1 means this row is the
                // last one announced: with 12 rows, 11 are already held.
                if (nDataKind == GDK_COMPARE && (long long)ppRows.size() == nRows - 1 && row.name == "WGHT GMEAN")
                    nSummaryRows = 2;
                storeRow(std::move(row));
            }
            continue;
        }
        if (line.rfind("ARRAY", 0) == 0 || line.rfind("GENERAL", 0) == 0) {
            // Reading starts just behind the word, 5 letters for ARRAY and 7 for GENERAL. "ARRAY 3
            // 6" announces 3 rows of 6 points.
            size_t p = line[0] == 'A' ? 5 : 7;
            long long n = 0, m = 0;
            if (!NextInt(line, p, n) || !NextInt(line, p, m) || n < 0 || m < 0 || m > kMaxPoints)
                return Fail("Invalid data.");
            SetCounts(n, m);
            // SetCounts has emptied the rows, so indexes noted earlier no longer point at
            // anything.
            pending.clear();
            // Room for every row the text can hold (a Response row takes four
            // lines of well over 64 bytes), so that the rows are not moved
            // again and again as they grow.
            if (nDataKind == GDK_RESPONSE)
                ppRows.reserve(size_t(std::min<long long>(n, (long long)(text.size() / 64))));
            if (progress)
                progress(0, n);
            continue;
        }
        if (line.rfind("HOLE", 0) == 0) {
            size_t p = 4;
            std::string t;
            if (NextItem(line, p, t)) {
                char* e = nullptr;
                const double v = std::strtod(t.c_str(), &e);
                // The marker is scaled like the values, so that a hole in the file and dHole
                // compare equal. The default is used as it stands, without scaling.
                dHole = e != t.c_str() ? (nScaleFactor > 1 ? v / nScaleFactor : v) : kDefaultHole;
            } else {
                dHole = kDefaultHole;
            }
            continue;
        }
    }
    // Has to run before PrepareRows, which sorts by names and times and tests nShownFile, all
    // still unset in noted rows.
    if (!pending.empty())
        ParsePendingResponseRows(pending, ppRows, nRows, progress);
    // Comes after the pass, when kind and type are both known, and before PrepareRows, whose sort
    // order depends on the corrected type.
    SetGraphType(nGraphType);
    PrepareRows();
    return true;
}

void CAnaReportOutputData::SetGraphType(int graphType)
{
    // For a Response output the type selects the sort order and the chart type is fixed at 1. The
    // rows are not sorted here; PrepareRows has to follow for a new order to take effect.
    nGraphType = graphType;
    if (nDataKind == GDK_RESPONSE) {
        nChartType = 1;
        if (graphType < 0 || graphType > 4)
            nGraphType = 2;
        return;
    }
    // Translates graph types 0 to 4 into chart types, for example 1 into 5 and 3 into 4. Types
    // outside that range become 2, whose chart type is 2 as well.
    static const int kChart[5] = {1, 5, 2, 4, 3};
    if (graphType < 0 || graphType > 4) {
        nGraphType = 2;
        nChartType = 2;
        return;
    }
    nChartType = kChart[graphType];
}

void CAnaReportOutputData::PrepareRows()
{
    // The derived lists are rebuilt from nothing, so this can be called again after a filter or
    // the graph type changes. For a usage output or no kind they stay empty.
    ppShownNames.clear();
    pShownIndex.clear();
    ppRowNames.clear();
    ppRowNumbers.clear();
    ppLabels.clear();
    nShownRows = 0;
    if (nDataKind == GDK_USAGE || nDataKind == GDK_NONE)
        return;
    // Sorting comes first because pShownIndex stores row positions, which a later sort would make
    // wrong.
    if (nDataKind == GDK_RESPONSE)
        SortResponseRows();
    for (size_t i = 0; i < ppRows.size(); ++i) {
        CAnaGraphRow& r = ppRows[i];
        if (nDataKind == GDK_PERFORMANCE) {
            // The first value is held against the lower bound and the last against the upper. With
            // bounds 0.5 and 2, a row from 0.6 to 1.8 is in range and one from 0.4 to 1.8 is not.
            // A row without values is never in range.
            const bool inRange = !r.values.empty() && r.values.front() >= dResponseLower && r.values.back() <= dResponseUpper;
            // With OR either the file's own mark or the range is enough; otherwise both are
            // required.
            r.bShown = bFilterOr ? (r.nShownFile != 0 || inRange) : (r.nShownFile != 0 && inRange);
        } else {
            r.bShown = r.nShownFile != 0;
        }
        if (!r.bShown)
            continue;
        if (nDataKind == GDK_STATUS)
            ppRowNames.push_back(r.name);
        else if (nDataKind != GDK_RESPONSE)
            // A Response output's views take the names from its rows: a
            // million responses need no second list of a million names.
            ppShownNames.push_back(r.name);
        // Maps a place among the shown rows to its place in ppRows: if rows 0 and 2 are shown, the
        // list is 0, 2.
        pShownIndex.push_back((long long)i);
    }
    nShownRows = (long long)pShownIndex.size();
    if (nDataKind == GDK_STATUS) {
        for (long long i = 1; i <= nShownRows; ++i)
            ppRowNumbers.push_back(std::to_string(i));
        // With data labels off, more than five rows are labelled by number: six rows get 1 to 6,
        // five keep their names.
        ppLabels = (!bDataLabels && nShownRows > 5) ? ppRowNumbers : ppRowNames;
    } else if (nDataKind == GDK_COMPARE || nDataKind == GDK_PERFORMANCE) {
        ppLabels = ppPointLabels;
    }
}

void CAnaReportOutputData::SortResponseRows()
{
    // Each order goes on to further fields when the first is equal, so rows of one tester are
    // grouped by name and then by end time.
    auto byTester = [](const CAnaGraphRow& a, const CAnaGraphRow& b) {
        return std::tie(a.strTester, a.name, a.dEnd) < std::tie(b.strTester, b.name, b.dEnd);
    };
    auto byCommand = [](const CAnaGraphRow& a, const CAnaGraphRow& b) {
        return std::tie(a.name, a.dEnd, a.strTester) < std::tie(b.name, b.dEnd, b.strTester);
    };
    auto byTime = [](const CAnaGraphRow& a, const CAnaGraphRow& b) {
        return std::tie(a.dEnd, a.name, a.strTester) < std::tie(b.dEnd, b.name, b.strTester);
    };
    // Rows are large: the order is found on their numbers and each row
    // moved once. A file written in order (the usual case) is left as it is.
    auto sortBy = [this](auto less) {
        if (std::is_sorted(ppRows.begin(), ppRows.end(), less))
            return;
        std::vector<size_t> order(ppRows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // The stable sort leaves rows with equal keys in file order. Only indexes move here, and
        // as each occurs once, each row is moved from exactly once below.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return less(ppRows[a], ppRows[b]); });
        std::vector<CAnaGraphRow> sorted;
        sorted.reserve(ppRows.size());
        for (size_t i : order)
            sorted.push_back(std::move(ppRows[i]));
        ppRows = std::move(sorted);
    };
    // Types other than 0 and 1 all sort by end time.
    if (nGraphType == 0)
        sortBy(byTester);
    else if (nGraphType == 1)
        sortBy(byCommand);
    else
        sortBy(byTime);
}

std::string CAnaReportOutputData::WriteText() const
{
    std::string o;
    o.reserve(256 + ppRows.size() * 64);
    // Values scaled by a factor above 1 are written as rounded integers; with
    // factor 1 the reader takes decimals, so decimals are written.
    auto num = [&](double v) {
        // The reverse of Value: with a factor of 1000, 1.25 is written as 1250. Digits finer than
        // the factor are lost, so 1.2346 becomes 1235 and reads back as 1.235.
        if (nScaleFactor > 1)
            return std::to_string(std::llround(v * nScaleFactor));
        return Decimal(v);
    };
    // These two lead the text because the reader needs the kind to interpret rows and the factor
    // to convert HOLE and values.
    o += "# GRAPH_TYPE " + KindWord(nDataKind) + "\n";
    o += "# SCALE_FACTOR " + std::to_string(nScaleFactor) + "\n";
    auto title = [](const std::string& t) {
        std::string r = t;
        // The reader ends a title at the next quote, so quotes inside are replaced rather than
        // cutting it short.
        std::replace(r.begin(), r.end(), '"', '\'');
        std::replace(r.begin(), r.end(), '\n', ' ');
        return "\"" + r + "\"\n";
    };
    o += "# X_TITLE " + title(strXTitle);
    o += "# Y_TITLE " + title(strYTitle);
    o += "# HEADER_STRINGS " + title(strHeader);
    o += "# FOOTER_STRINGS " + title(strFooter);
    o += "# GRAPHSTYLE " + std::to_string(nGraphStyle) + "\n";
    o += "# GRAPHTYPE " + std::to_string(nGraphType) + "\n";
    o += std::string("# LOGSCALE ") + OnOff(bLogScale) + "\n";
    o += std::string("# INVERTAXES ") + OnOff(bInvertAxes) + "\n";
    o += std::string("# DATALABELS ") + OnOff(bDataLabels) + "\n";
    o += std::string("# LEGEND ") + OnOff(bLegend) + "\n";
    o += std::string("# GRIDLINES ") + OnOff(bGridLines) + "\n";
    auto filters = [&] {
        o += std::string("# CMDIDFILTER ") + OnOff(bCmdIdFilter) + "\n";
        // Type and string are written without quotes, since the reader takes the rest of the line
        // as it is.
        o += "# CIDFILTERTYPE " + strCmdIdFilterType + "\n";
        o += "# CIDFILTERSTRING " + strCmdIdFilterString + "\n";
        o += std::string("# FILTEROPERATION ") + (bFilterOr ? "OR" : "AND") + "\n";
    };
    auto xaxis = [&] {
        // The word after the key is not used on reading; the numbers follow on a line of their
        // own.
        o += "# XAXIS Values\n";
        if (!strXAxisLine.empty()) {
            o += strXAxisLine;
            // A kept line that ended the text it came from has no line end, and the next key would
            // run into it.
            if (strXAxisLine.back() != '\n')
                o += "\n";
        } else {
            for (size_t i = 0; i < pXValues.size(); ++i)
                o += (i ? " " : "") + std::to_string(pXValues[i]);
            o += "\n";
        }
    };
    auto counts = [&](const char* word) {
        o += std::string(word) + " " + std::to_string(nRows) + " " + std::to_string(nPoints) + "\n";
        // Written right after the counts and before any row, because the reader fills missing
        // values with it.
        o += "HOLE " + num(dHole) + "\n";
    };
    auto values = [&](const CAnaGraphRow& r) {
        for (double v : r.values)
            o += " " + num(v);
        o += "\n";
    };
    switch (nDataKind) {
    case GDK_COMPARE:
        // The labels precede the count line, which is the point where the reader splits them.
        o += "# POINT_LABELS " + szPointLabels + "\n";
        counts("ARRAY");
        xaxis();
        for (const auto& r : ppRows) {
            o += "# SET_LABEL " + Quote(r.name) + " " + std::to_string(r.nShownFile) + "\n";
            values(r);
        }
        break;
    case GDK_PERFORMANCE:
        o += std::string("# RESPONSEFILTER ") + OnOff(bResponseFilter) + "\n";
        // The bounds are written as plain decimals, since the reader does not divide them by the
        // scale factor.
        o += "# RESPONSELOWER " + Decimal(dResponseLower) + "\n";
        o += "# RESPONSEUPPER " + Decimal(dResponseUpper) + "\n";
        filters();
        o += "# POINT_LABELS " + szPointLabels + "\n";
        counts("ARRAY");
        xaxis();
        for (const auto& r : ppRows) {
            o += "# SET_LABEL " + Quote(r.name) + " " + std::to_string(r.nNum) + " " + num(r.dMean) + " " +
                 num(r.dStdDev) + " " + std::to_string(r.nShownFile) + "\n";
            values(r);
        }
        break;
    case GDK_RESPONSE:
        filters();
        counts("GENERAL");
        for (const auto& r : ppRows)
            o += ResponseRowText(r);
        break;
    case GDK_STATUS:
        counts("ARRAY");
        xaxis();
        for (const auto& r : ppRows) {
            o += "# SET_LABEL " + Quote(r.name) + " " + std::to_string(r.nNum) + " " + std::to_string(r.nShownFile) + "\n";
            o += std::to_string(r.nPassed) + " " + std::to_string(r.nFailed) + " " + num(r.dPctPassed) + " " +
                 num(r.dPctFailed) + "\n";
        }
        break;
    // Other kinds have no rows to write and end after the common settings.
    default:
        break;
    }
    return o;
}

std::string CAnaReportOutputData::ResponseRowText(const CAnaGraphRow& r)
{
    // Builds the four lines of one response. The first holds all the fields; the other three
    // repeat some of them and are skipped by the reader. With nFirst 10, start 1500 and end 1720
    // they are "2", "1500 1720" and "10 10". Times are rounded to whole numbers, which is the form
    // ParseResponseRow reads.
    const long long s = std::llround(r.dStart), e = std::llround(r.dEnd);
    return "# SET_TINFO " + std::to_string(r.nFirst) + " " + Quote(r.strScript) + " " + std::to_string(r.nSecond) +
           " " + Quote(r.name) + " \"" + (r.bPassed ? "P" : "F") + "\" " + std::to_string(s) + " " +
           std::to_string(e) + " \"Non-X\" " + Quote(r.strTester) + " " + std::to_string(r.nShownFile) + "\n" +
           "2\n" + std::to_string(s) + " " + std::to_string(e) + "\n" + std::to_string(r.nFirst) + " " +
           std::to_string(r.nFirst) + "\n";
}

bool CAnaReportOutputData::WriteFile(const std::string& path) const
{
    return durable::WriteFile(path, WriteText());
}
