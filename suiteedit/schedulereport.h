#pragma once
// The suite's text report: eight sections (items, group computers,
// computers, settings, runtime, custom order, termination, shared
// variables) written line by line to one line writer, which either appends
// them to a text file (tabs for indents, CR LF) or lays them out on the
// printer's pages with its own paging.

#include <QByteArray>
#include <QFont>
#include <QString>

#include <vector>

class CScheduleView;
class CSuite;
class CItemTree;
class QPainter;
class QPrinter;
struct CTreeNode;

struct ReportLine {
    int style = 1; // 1 body, 2 heading
    int indent = 0;
    QString text;
};

class CScheduleReport
{
  public:
    explicit CScheduleReport(CSuite& suite);

    // Every line of the report, in order.
    std::vector<ReportLine> Lines();
    // The file form of the lines.
    static QByteArray FileText(const std::vector<ReportLine>& lines);
    // Lays the lines out on the printer; the number of pages.
    static int Print(QPrinter& printer, const std::vector<ReportLine>& lines, const QString& suiteName);

    void WriteItemsSection();
    void WriteGroupComputersSection();
    void WriteComputersSection();
    void WriteSettingsSection();
    void WriteRuntimeSection();
    void WriteCustomOrderSection();
    void WriteTerminationSection();
    void WriteSharedVariablesSection();
    // kind is the item's kind, or an end marker (103 selector, 108 group,
    // 109 scenario definition).
    void WriteItemLine(CTreeNode* item, int kind);

  private:
    void Line(int style, int indent, const QString& text) { m_lines.push_back({style, indent, text}); }
    void Body(int indent, const QString& text) { Line(1, indent, text); }
    void Heading(const QString& text) { Line(2, 0, text); }
    void WriteBranch(CTreeNode* item);
    void EventAndDependencies(const QString& event, int method, const QString& list, const QString& single);
    bool Random() const { return m_containerKind == 7 || m_containerKind == 8; }

    CSuite& m_suite;
    CItemTree& m_tree;
    std::vector<ReportLine> m_lines;
    int m_level = 0;
    int m_containerKind = 0;
    CTreeNode* m_selector = nullptr;
};
