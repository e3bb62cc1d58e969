#include "assets/manualgrideditorwnd.h"

#include "app/controls/notedialog.h"
#include "platform/win/menu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kMarkerRole = Qt::UserRole + 1;
constexpr int kMarkerWidth = 22;

// The marker bitmaps, drawn once.
QIcon MarkerIcon(const QString& bitmap)
{
    static QHash<QString, QIcon> icons;
    if (auto it = icons.constFind(bitmap); it != icons.constEnd())
        return it.value();
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (bitmap == QLatin1String(CManualGridEditorWnd::kVerificationPointMark)) {
        p.setPen(QPen(QColor(0, 0, 255), 2));
        p.drawRect(2, 2, 12, 12);
        p.drawPolyline(QPolygon({QPoint(4, 8), QPoint(7, 11), QPoint(12, 4)}));
    } else if (bitmap == QLatin1String(CManualGridEditorWnd::kStepMark)) {
        QPainterPath arrow;
        arrow.moveTo(4, 3);
        arrow.lineTo(13, 8);
        arrow.lineTo(4, 13);
        arrow.closeSubpath();
        p.fillPath(arrow, Qt::black);
    } else if (bitmap == QLatin1String(CManualGridEditorWnd::kNoteMark)) {
        p.setPen(QPen(QColor(128, 96, 0), 1));
        p.setBrush(QColor(255, 240, 140));
        p.drawRect(3, 2, 10, 12);
        p.drawLine(5, 6, 11, 6);
        p.drawLine(5, 9, 11, 9);
    }
    p.end();
    return icons[bitmap] = QIcon(pm);
}

// The step text's cell editor in its column; Tab does nothing while it edits.
class CStepTextDelegate : public QStyledItemDelegate {
public:
    CStepTextDelegate(CManualGridEditorWnd* grid) : QStyledItemDelegate(grid), m_pGrid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return new CManualEditBox(m_pGrid, parent);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<CManualEditBox*>(editor)->setPlainText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<CManualEditBox*>(editor)->toPlainText(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    CManualGridEditorWnd* m_pGrid;
};

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

// ---- the cell editor

CManualEditBox::CManualEditBox(CManualGridEditorWnd* grid, QWidget* parent) : QPlainTextEdit(parent), m_pGrid(grid)
{
    setTabChangesFocus(false);
    setFrameShape(QFrame::NoFrame);
}

void CManualEditBox::keyPressEvent(QKeyEvent* event)
{
    if (!IsEnter(event->key())) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (!m_pGrid->ProcessKey(event, true))
        QPlainTextEdit::keyPressEvent(event);
}

// ---- the grid

CManualGridEditorWnd::CManualGridEditorWnd(QWidget* parent) : CExtGrid(parent)
{
    setColumnCount(ColKind + 1);
    setHorizontalHeaderLabels({QString(), QString(), QString(), tr("Step"), tr("Note"), tr("Kind")});
    for (int c : {0, int(ColNote), int(ColKind)})
        setColumnHidden(c, true);
    setColumnWidth(ColKindMarker, kMarkerWidth);
    setColumnWidth(ColNoteMarker, kMarkerWidth);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(ColText, QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setItemDelegateForColumn(ColText, new CStepTextDelegate(this));
    m_noteEditor = [](QWidget*, QString& note) {
        CNoteDialog dlg;
        dlg.m_strNote = note;
        if (dlg.DoModal() != IDOK)
            return false;
        note = dlg.m_strNote;
        return true;
    };
}

QString CManualGridEditorWnd::Cell(int row, int column) const
{
    const QTableWidgetItem* cell = item(row - 1, column);
    return cell ? cell->text() : QString();
}

void CManualGridEditorWnd::SetCell(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = item(row - 1, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row - 1, column, cell);
    }
    cell->setText(text);
}

QString CManualGridEditorWnd::Marker(int row, int column) const
{
    const QTableWidgetItem* cell = item(row - 1, column);
    return cell ? cell->data(kMarkerRole).toString() : QString();
}

QColor CManualGridEditorWnd::TextColor(int row) const
{
    const QTableWidgetItem* cell = item(row - 1, ColText);
    const QVariant v = cell ? cell->data(Qt::ForegroundRole) : QVariant();
    return v.isValid() ? v.value<QBrush>().color() : palette().text().color();
}

void CManualGridEditorWnd::SetMarker(int row, int column, const char* bitmap, bool whiteAndCentred)
{
    QTableWidgetItem* cell = item(row - 1, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row - 1, column, cell);
    }
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);   // static
    cell->setData(kMarkerRole, QLatin1String(bitmap));
    cell->setData(Qt::DecorationRole, MarkerIcon(QLatin1String(bitmap)));
    cell->setTextAlignment(whiteAndCentred ? Qt::AlignCenter : Qt::AlignHCenter);
    if (whiteAndCentred)
        cell->setBackground(Qt::white);
}

void CManualGridEditorWnd::RefreshRow(int row)
{
    if (row < 1 || row > rowCount())
        return;
    const int kind = KindOf(row);
    if (!item(row - 1, ColText))
        SetCell(row, ColText, QString());
    QTableWidgetItem* text = item(row - 1, ColText);
    if (kind == KindVerificationPoint) {
        SetMarker(row, ColKindMarker, kVerificationPointMark, true);
        text->setForeground(QColor(0, 0, 255));
    } else if (kind == KindStep) {
        SetMarker(row, ColKindMarker, kStepMark, true);
        text->setForeground(Qt::black);
    } else {
        SetMarker(row, ColKindMarker, kBlank, false);
    }
    SetMarker(row, ColNoteMarker, Note(row).isEmpty() ? kBlank : kNoteMark, false);
}

void CManualGridEditorWnd::SetSteps(const QList<ManualStep>& steps)
{
    setRowCount(0);
    setRowCount(int(steps.size()));
    for (int i = 0; i < steps.size(); ++i) {
        SetCell(i + 1, ColText, steps[i].text);
        SetCell(i + 1, ColNote, steps[i].note);
        SetCell(i + 1, ColKind, QString::number(steps[i].kind));
        RefreshRow(i + 1);
    }
    if (!steps.isEmpty())
        SetCurrentCell(1, ColText);
}

QList<ManualStep> CManualGridEditorWnd::Steps() const
{
    QList<ManualStep> out;
    for (int row = 1; row <= rowCount(); ++row)
        out << ManualStep{Text(row), Note(row), KindOf(row)};
    return out;
}

void CManualGridEditorWnd::SetCurrentCell(int row, int column)
{
    if (row < 1 || row > rowCount())
        return;
    setCurrentCell(row - 1, column);
    scrollTo(model()->index(row - 1, column));
}

void CManualGridEditorWnd::AppendRow() { setRowCount(rowCount() + 1); }

void CManualGridEditorWnd::MoveTo(int row, int column) { SetCurrentCell(row, column); }

void CManualGridEditorWnd::EditStepAtEnd()
{
    const QModelIndex at = model()->index(currentRow(), ColText);
    edit(at);
    for (auto* editor : viewport()->findChildren<CManualEditBox*>())
        if (editor->isVisible()) {
            editor->moveCursor(QTextCursor::End);
            editor->setFocus();
        }
}

// ---- commands

bool CManualGridEditorWnd::IsCommandEnabled(unsigned id) const
{
    switch (id) {
    case ID_INSERT_ROW:
        return true;
    case ID_DELETE_ROW:
    case ID_NOTE:
    case ID_MARK_VP:
    case ID_MARK_STEP:
        return rowCount() > 0 && CurrentRow() >= 1;
    default:
        return false;
    }
}

bool CManualGridEditorWnd::IsCommandChecked(unsigned id) const
{
    if (rowCount() == 0 || CurrentRow() < 1)
        return false;
    if (id == ID_MARK_STEP)
        return KindOf(CurrentRow()) == KindStep;
    if (id == ID_MARK_VP)
        return KindOf(CurrentRow()) == KindVerificationPoint;
    return false;
}

void CManualGridEditorWnd::RunCommand(unsigned id)
{
    switch (id) {
    case ID_INSERT_ROW: OnInsertRow(); break;
    case ID_DELETE_ROW: OnDeleteRow(); break;
    case ID_NOTE: OnNote(); break;
    case ID_MARK_VP: OnMarkAsVP(); break;
    case ID_MARK_STEP: OnMarkAsStep(); break;
    default: break;
    }
}

void CManualGridEditorWnd::OnInsertRow()
{
    const int row = CurrentRow() >= 1 ? CurrentRow() : rowCount() + 1;
    const int column = currentColumn() >= 1 ? currentColumn() : int(ColText);
    insertRow(row - 1);
    SetCell(row, ColKind, QString::number(KindNew));
    RefreshRow(row);
    SetCurrentCell(row, column);
}

void CManualGridEditorWnd::OnDeleteRow()
{
    const int row = CurrentRow();
    if (row < 1 || row > rowCount())
        return;
    removeRow(row - 1);
    if (rowCount() > 0)
        SetCurrentCell(std::min(row, rowCount()), ColText);
}

void CManualGridEditorWnd::OnNote()
{
    const int row = CurrentRow();
    if (rowCount() == 0 || row < 1)
        return;
    QString note = Note(row);
    if (m_noteEditor && m_noteEditor(this, note))
        SetCell(row, ColNote, note);
    RefreshRow(row);
}

void CManualGridEditorWnd::OnMarkAsVP()
{
    if (rowCount() == 0 || CurrentRow() < 1)
        return;
    SetCell(CurrentRow(), ColKind, QString::number(KindVerificationPoint));
    RefreshRow(CurrentRow());
}

void CManualGridEditorWnd::OnMarkAsStep()
{
    if (rowCount() == 0 || CurrentRow() < 1)
        return;
    SetCell(CurrentRow(), ColKind, QString::number(KindStep));
    RefreshRow(CurrentRow());
}

// ---- keys and mouse

bool CManualGridEditorWnd::ProcessKey(QKeyEvent* event, bool fromEditor)
{
    const int key = event->key();
    const int row = CurrentRow();
    const int column = currentColumn();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return true;
    if (fromEditor) {
        if (IsEnter(key) && column == ColText && state() == QAbstractItemView::EditingState) {
            if (QWidget* editor = QApplication::focusWidget(); editor && viewport()->isAncestorOf(editor)) {
                commitData(editor);
                closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
            if (row >= rowCount())
                AppendRow();
            MoveTo(row + 1, ColText);
            setFocus();
            return true;
        }
        if (key == Qt::Key_Down && row >= rowCount() && row >= 1) {
            AppendRow();
            MoveTo(rowCount(), ColText);
            return true;
        }
        return false;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        if (key == Qt::Key_N) {
            OnNote();
            return true;
        }
        return false;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (column == ColText && row >= 1) {
            EditStepAtEnd();
            return true;
        }
        return false;
    case Qt::Key_Left:
        if (row >= 1)
            MoveTo(std::max(1, row - 1), column);
        return true;
    case Qt::Key_Right:
        if (column >= ColText && row >= 1) {
            if (row >= rowCount())
                AppendRow();
            MoveTo(row + 1, column);
            return true;
        }
        return false;
    case Qt::Key_Down:
        if (row >= 1 && row >= rowCount()) {
            AppendRow();
            MoveTo(rowCount(), ColText);
            return true;
        }
        return false;
    case Qt::Key_Insert:
        OnInsertRow();
        return true;
    case Qt::Key_Delete:
        OnDeleteRow();
        return true;
    default:
        return false;
    }
}

void CManualGridEditorWnd::keyPressEvent(QKeyEvent* event)
{
    if (!ProcessKey(event, false))
        CExtGrid::keyPressEvent(event);
}

void CManualGridEditorWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid()) {
        CExtGrid::mouseDoubleClickEvent(event);
        return;
    }
    const int row = at.row() + 1;
    if (at.column() == ColNoteMarker) {
        SetCurrentCell(row, ColText);
        OnNote();
        return;
    }
    if (at.column() == ColKindMarker) {
        const int kind = KindOf(row);
        const int next = kind == KindStep ? KindVerificationPoint : kind == KindVerificationPoint || kind == KindNone
                                                                          ? KindStep
                                                                          : kind;
        if (next != kind)
            SetCell(row, ColKind, QString::number(next));
        RefreshRow(row);
        return;
    }
    CExtGrid::mouseDoubleClickEvent(event);
}

void CManualGridEditorWnd::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint inViewport = viewport()->mapFromGlobal(event->globalPos());
    const QModelIndex at = event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(inViewport);
    if (!at.isValid())
        return;
    event->accept();
    setCurrentCell(at.row(), at.column());
    CMenu menu;
    if (!menu.LoadMenu(IDM_STEP))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    QMenu* q = popup ? popup->GetQMenu() : nullptr;
    if (!q)
        return;
    const int kind = KindOf(at.row() + 1);
    popup->CheckMenuItem(ID_MARK_STEP, MF_BYCOMMAND | (kind == KindStep ? MF_CHECKED : MF_UNCHECKED));
    popup->CheckMenuItem(ID_MARK_VP, MF_BYCOMMAND | (kind == KindVerificationPoint ? MF_CHECKED : MF_UNCHECKED));
    for (unsigned id : {ID_MARK_STEP, ID_MARK_VP, ID_INSERT_ROW, ID_DELETE_ROW, ID_NOTE})
        popup->EnableMenuItem(id, MF_BYCOMMAND | (IsCommandEnabled(id) ? MF_ENABLED : MF_GRAYED));
    const QPoint where = event->reason() == QContextMenuEvent::Keyboard
                             ? viewport()->mapToGlobal(visualRect(at).center())
                             : event->globalPos();
    if (QAction* chosen = q->exec(where))
        RunCommand(CMenu::CommandIdOf(chosen));
}

void CManualGridEditorWnd::resizeEvent(QResizeEvent* event)
{
    CExtGrid::resizeEvent(event);
    if (m_bInitializedFlag)
        RelayoutColumns();
}

void CManualGridEditorWnd::RelayoutColumns()
{
    setColumnWidth(ColKindMarker, kMarkerWidth);
    setColumnWidth(ColNoteMarker, kMarkerWidth);
    resizeRowsToContents();
}
