/*
 * Takes an analyzer run from its parameter block to its finished output files. Begin fetches the
 * definition and the run record, derives the three output paths and opens the log, so it must
 * succeed before the steps that use those members. A run ends in Finish, which fills the run
 * record and writes the control file, or in Fail, which deletes the files and stores the message
 * and result in the block. Text goes out whole through WriteText or in pieces through TextFile;
 * both only return false on an error, and their callers turn that into Fail.
 */
#include "platform/analyzer/anarun.h"

#include "platform/durable/durablefile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Returns false so that a caller can fail and return in one statement. Paths that Begin has not
// set yet are empty and are skipped.
bool CAnaRun::Fail(const std::string& message, int result)
{
    // A failed or cancelled run leaves none of its files behind.
    for (const std::string* path : {&grpPath, &txtPath, &ctlPath})
        if (!path->empty())
            std::remove(path->c_str());
    p->SetMessage(message);
    p->nResult = result;
    return false;
}

bool CAnaRun::Begin(const std::string& base, bool openLog)
{
    p->nProgress = 0;
    def = p->pDefinition;
    out = p->pOutput;
    if (!def || !out)
        return Fail("The analyzer was started without a definition or a run record.");
    if (!out->szWorkDir || out->szWorkDir->empty() || !std::filesystem::is_directory(*out->szWorkDir))
        return Fail("The analyzer was started without an output folder.");
    const std::string dir = *out->szWorkDir + "/";
    grpPath = dir + base + ".grp";
    txtPath = dir + base + ".txt";
    ctlPath = dir + base + ".ctl";
    if (openLog) {
        if (!out->szInputPath)
            return Fail("No master log file was given.");
        if (!log.Open(*out->szInputPath))
            return Fail(log.error());
    }
    return true;
}

bool CAnaRun::CheckCancel()
{
    if (p->Cancelled())
        return Fail("The analysis was cancelled.");
    return true;
}

bool CAnaRun::EndOfRecords(bool cancelled, bool ok)
{
    // Cancel is tested first: a cancelled read also stops early, and it must not be reported as a
    // read error.
    if (cancelled)
        return Fail("The analysis was cancelled.");
    if (!ok)
        return Fail(log.error());
    return true;
}

bool CAnaRun::WriteText(const std::string& path, const std::string& text)
{
    return durable::WriteFile(path, text);
}

bool CAnaRun::Finish(bool wroteGraph, bool wroteText)
{
    // A cancel that arrives after the outputs were written still ends the run as failed and
    // removes them.
    if (!CheckCancel())
        return false;
    out->nType = def->nType;
    // Set before WriteControlFile, which works from this record; an output that was not written
    // has its name cleared.
    out->szGrpFile = wroteGraph ? OptString(grpPath) : std::nullopt;
    out->szOutFile = wroteText ? OptString(txtPath) : std::nullopt;
    if (!out->WriteControlFile(ctlPath))
        return Fail("The control file could not be written: " + ctlPath);
    out->szControlFile = ctlPath;
    p->nProgress = 100;
    p->nResult = 0;
    return true;
}

void CAnaRun::ApplyGraphSettings(CAnaReportOutputData& d, const char* xTitle, const char* yTitle,
                                 const char* header) const
{
    // value_or falls back only when the definition has no text at all, so an empty title there is
    // kept.
    d.strXTitle = def->szXAxisLabel.value_or(xTitle);
    d.strYTitle = def->szYAxisLabel.value_or(yTitle);
    d.strHeader = def->szHeaderLine.value_or(header);
    d.strFooter = def->szFooterLine.value_or(out->szLogName.value_or(""));
    d.nGraphStyle = def->nGraphMethodChecked >= 0 && def->nGraphMethodChecked <= 2 ? def->nGraphMethodChecked : 2;
    // The definition numbers its graph types 0 line, 1 area, 2 stack, 3 bar,
    // 4 pie (Response 5-9); the graph data file 0 line, 1 area, 2 bar, 3 stack, 4 pie.
    static const int kFileType[5] = {0, 1, 3, 2, 4};
    const int t = def->nGraphTypeChecked;
    if (def->nType == ANA_RESPONSE)
        d.SetGraphType(t >= 5 && t <= 9 ? t - 5 : 2);
    else
        d.SetGraphType(t >= 0 && t <= 4 ? kFileType[t] : 2);
    d.bLegend = true;
    d.bGridLines = true;
}

// The numeric order walks both names together, digit runs by value and other characters one by
// one: cmd9 comes before cmd10, as the run 9 is shorter than 10.
bool CAnaRun::CommandLess(const std::string& a, const std::string& b, bool numeric)
{
    if (!numeric)
        return a < b;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = a[i] >= '0' && a[i] <= '9', db = b[j] >= '0' && b[j] <= '9';
        if (da && db) {
            size_t ie = i, je = j;
            while (ie < a.size() && a[ie] >= '0' && a[ie] <= '9')
                ++ie;
            while (je < b.size() && b[je] >= '0' && b[je] <= '9')
                ++je;
            // Compare digit runs by value: strip leading zeros, then length, then text.
            size_t ia = i, jb = j;
            // Stops at the last digit, so 000 is compared as 0 and not as an empty run.
            while (ia + 1 < ie && a[ia] == '0')
                ++ia;
            while (jb + 1 < je && b[jb] == '0')
                ++jb;
            // Without leading zeros the longer run is the larger number. Nothing is converted to
            // an integer, so long runs cannot overflow.
            if (ie - ia != je - jb)
                return ie - ia < je - jb;
            const int c = a.compare(ia, ie - ia, b, jb, je - jb);
            if (c)
                return c < 0;
            // Runs of equal value may differ in length: for a07b and a7b the walk goes on at index
            // 3 and index 2.
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name is used up here, and the one with less left comes first: cmd before cmd1.
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    // Names that differ only in leading zeros still get a fixed order: a07 before a7.
    return a < b;
}

size_t CAnaRun::ReadThreads() const
{
    // Small logs are read on one thread; large ones on up to eight.
    const uint64_t n = log.RecordCount();
    if (n < 262144)
        return 1;
    // hardware_concurrency may return 0 when the count is unknown.
    const size_t hw = std::max<unsigned>(std::thread::hardware_concurrency(), 1u);
    // Gives each thread at least 131072 records: 524288 records use at most 4 threads.
    return size_t(std::min<uint64_t>({hw, 8, n / 131072}));
}

bool CAnaRun::FinishGraph(const std::string& graph, const std::string& table)
{
    if (!WriteText(grpPath, graph) || !WriteText(txtPath, table))
        return Fail("The report output could not be written to " + grpPath);
    return Finish(true, true);
}

bool CAnaRun::FinishText(const std::string& text)
{
    if (!WriteText(txtPath, text))
        return Fail("The report output could not be written to " + txtPath);
    return Finish(false, true);
}

CAnaRun::TextFile::~TextFile() = default;

bool CAnaRun::TextFile::Open(const std::string& path)
{
    m_path = path;
    m_file = std::make_unique<durable::DurableFile>(path);
    if (m_file->Open())
        return true;
    // A null m_file marks a stream that is not open; Close then returns false.
    m_file.reset();
    return false;
}

void CAnaRun::TextFile::Put(const std::string& text)
{
    m_buffer += text;
    if (m_buffer.size() >= (1 << 16))
        Flush();
}

void CAnaRun::TextFile::Flush()
{
    // After a failed write later text is dropped. Put reports nothing, so the error surfaces in
    // Close.
    if (m_file && !m_failed && !m_file->Write(m_buffer))
        m_failed = true;
    m_buffer.clear();
}

bool CAnaRun::TextFile::Close(bool keep)
{
    if (!m_file)
        return false;
    // Comes before m_failed is read, because writing the last block can fail too.
    Flush();
    bool ok = !m_failed;
    if (keep) {
        ok = ok && m_file->Commit();
    } else {
        // Nothing to report: the output is an empty file.
        m_file->Cancel();
        ok = durable::WriteFile(m_path, std::string_view()) && ok;
    }
    m_file.reset();
    return ok;
}

bool CAnaRun::OpenTextOutput(TextFile& file, const std::string& title)
{
    if (!file.Open(txtPath))
        return Fail("The report output could not be written to " + txtPath);
    file.Put(title + "\nTest log: " + out->szLogName.value_or("") + "\n\n");
    return true;
}

bool CAnaRun::FinishStreamedText(TextFile& file, bool keep, bool wroteGraph)
{
    // The text is committed before Finish, so the control file is not written for an output that
    // failed to close.
    if (!file.Close(keep))
        return Fail("The report output could not be written to " + txtPath);
    return Finish(wroteGraph, true);
}
