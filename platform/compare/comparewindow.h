#pragma once
// The window of a comparator or viewer: the two files side by side with
// their differences marked (lines, cells, properties or pixels), a count of
// the differences in the status bar and, unless the request is read-only,
// File > Replace Baseline, which writes the actual result over the baseline
// through the durable writer.
#include "platform/compare/comparerequest.h"
#include "platform/compare/differences.h"

#include <QByteArray>
#include <QMainWindow>

class QAction;
class QLabel;
class QSpinBox;

namespace compare {

enum class Kind { Text, Grid, Properties, Image, WebSite, Functional, ToolResult };

// The title of a program of this kind ("Text Comparator" ...).
QString KindTitle(Kind kind);

class CompareWindow : public QMainWindow
{
    Q_OBJECT
public:
    CompareWindow(Kind kind, const Request& request, QWidget* parent = nullptr);

    Kind GetKind() const { return m_kind; }
    const Sides& GetSides() const { return m_sides; }
    // The differences found (lines runs, cells, properties or pixels).
    long DifferenceCount() const { return m_differences; }
    QString StatusText() const;
    bool CanReplaceBaseline() const;
    // Writes the right file's bytes over the save target; false with a
    // reason when it could not.
    bool ReplaceBaseline(QString* error = nullptr);
    QAction* ReplaceAction() const { return m_replace; }
    // The image comparator's tolerance (0 to 255 per channel).
    void SetTolerance(int tolerance);

    static constexpr qint64 kMaxFileBytes = 128 * 1024 * 1024;

private:
    struct Loaded {
        QByteArray bytes;
        QString error;   // empty when read
    };
    static Loaded Load(const QString& path);
    static QString TextOf(const QByteArray& bytes);
    QWidget* MakeHeader(const QString& label, const QString& path, const Loaded& file);
    void BuildText();
    void BuildGrid();
    void BuildProperties();
    void BuildImage();
    void RefreshImage();
    void UpdateStatus();
    void OnReplace();

    Kind m_kind;
    Request m_request;
    Sides m_sides;
    Loaded m_left;
    Loaded m_right;
    long m_differences = 0;
    QAction* m_replace = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_diffPicture = nullptr;
    QSpinBox* m_tolerance = nullptr;
};

// The program's main: parses the command line, shows the window. With
// CASEWRIGHT_COMPARE_SNAPSHOT set, writes a picture of the window there and
// ends (the check that the installed programs draw what they compare).
int Run(Kind kind, int argc, char** argv);

} // namespace compare
