// The manual test-step grid: one row per step of a manual test, with a
// marker of its kind (step, verification point or not marked) and of its
// note, the step text edited in place (Ctrl+Enter breaks a line, Enter goes
// on to the next step), keyboard shortcuts, a context menu (1200) and the
// Note dialog.
//
// Rows and columns are numbered as users count them: steps are rows 1 and
// up; column 1 is the kind marker, 2 the note marker, 3 the step text, 4
// the note and 5 the kind as a decimal number (1 step, 2 verification
// point, 3 or 0 not marked). Columns 4 and 5 are data, not shown.
//
// The host fills the steps (SetSteps), marks the grid initialised, and
// reads the steps back (Steps) to store them.
#pragma once

#include "app/controls/extgrid.h"

#include <QList>
#include <QStyledItemDelegate>
#include <QPlainTextEdit>

#include <functional>

struct ManualStep {
    QString text;
    QString note;
    int kind = 3;
    bool operator==(const ManualStep& o) const { return text == o.text && note == o.note && kind == o.kind; }
};

class CManualGridEditorWnd;

// The cell editor of the step text.
class CManualEditBox : public QPlainTextEdit {
    Q_OBJECT
public:
    CManualEditBox(CManualGridEditorWnd* grid, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CManualGridEditorWnd* m_pGrid;
};

class CManualGridEditorWnd : public CExtGrid {
    Q_OBJECT
public:
    enum Column { ColKindMarker = 1, ColNoteMarker = 2, ColText = 3, ColNote = 4, ColKind = 5 };
    enum Kind { KindNone = 0, KindStep = 1, KindVerificationPoint = 2, KindNew = 3 };
    enum Command : unsigned {
        ID_INSERT_ROW = 35312, ID_DELETE_ROW = 35313, ID_NOTE = 35314, ID_MARK_VP = 35316, ID_MARK_STEP = 35317
    };
    static constexpr unsigned IDM_STEP = 1200;
    // The marker bitmaps.
    static constexpr const char* kBlank = "#BMP(777)";
    static constexpr const char* kVerificationPointMark = "#BMP(778)";
    static constexpr const char* kNoteMark = "#BMP(785)";
    static constexpr const char* kStepMark = "#BMP(787)";

    explicit CManualGridEditorWnd(QWidget* parent = nullptr);

    void SetSteps(const QList<ManualStep>& steps);
    QList<ManualStep> Steps() const;
    // Set by the host once the columns are laid out; until then a resize
    // does not re-lay the columns.
    void SetInitialized(bool on) { m_bInitializedFlag = on; }
    bool IsGridInitialized() const { return m_bInitializedFlag; }

    int RowCount() const { return rowCount(); }
    // The current cell (0 when none).
    int CurrentRow() const { return currentRow() + 1; }
    int CurrentColumn() const { return currentColumn(); }
    void SetCurrentCell(int row, int column);
    QString Text(int row) const { return Cell(row, ColText); }
    QString Note(int row) const { return Cell(row, ColNote); }
    // Column 5 read as a number (text that is no number reads as 0).
    int KindOf(int row) const { return Cell(row, ColKind).toInt(); }
    // The bitmap value of a marker cell ("#BMP(777)" ...), empty when unset.
    QString Marker(int row, int column) const;
    // The colour of the step text.
    QColor TextColor(int row) const;

    // Marks the kind and note of a row after a change.
    void RefreshRow(int row);

    void OnInsertRow();
    void OnDeleteRow();
    void OnNote();
    void OnMarkAsVP();
    void OnMarkAsStep();
    bool IsCommandEnabled(unsigned id) const;
    bool IsCommandChecked(unsigned id) const;
    void RunCommand(unsigned id);

    // How the Note dialog is shown: by default CNoteDialog; answers whether
    // the user chose OK, with the edited note in note. Tests may replace it.
    using NoteEditor = std::function<bool(QWidget* parent, QString& note)>;
    void SetNoteEditor(NoteEditor editor) { m_noteEditor = std::move(editor); }

    // The key processing of the grid: fromEditor for a key that reached the
    // step text's editor. True when the key was taken.
    bool ProcessKey(QKeyEvent* event, bool fromEditor);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    void SetMarker(int row, int column, const char* bitmap, bool centreVertically);
    void AppendRow();
    void MoveTo(int row, int column);
    void EditStepAtEnd();
    void RelayoutColumns();

    bool m_bInitializedFlag = false;
    NoteEditor m_noteEditor;
};
