/*
 * Puts the tree report's view, its two toolbars and its document into one window.
 * CreateForDocument shows the window first, then lets the view build and fill itself, and drops
 * everything when that fails. Print, Filter and Roll call slots of the view; the view reports
 * changes with commandStateChanged, and UpdateCommands reads its state back into the buttons.
 * Title changes travel from the document to the frame and to its MDI child window.
 */
#include "tpreports/reptreeframe.h"

#include "tpreports/reptreedoc.h"
#include "tpreports/reptreeview.h"

#include "platform/win/mdiframewnd.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QToolBar>

CRepTreeFrame::CRepTreeFrame(std::unique_ptr<CRepTreeDoc> doc) : m_doc(std::move(doc))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("repTreeFrame"));
    m_view = new CRepTreeView(m_doc.get(), this);
    setCentralWidget(m_view);
    // Keeps the command id as the action's data, which is where Command() looks for it; a button
    // made without this helper would not be found by its id.
    auto command = [](QToolBar* bar, int id, const QString& text, const QString& tip) {
        QAction* a = bar->addAction(text);
        a->setData(id);
        a->setObjectName(QString::number(id));
        a->setToolTip(tip);
        a->setStatusTip(tip);
        return a;
    };
    m_main = new QToolBar(QStringLiteral("Report"), this);
    m_main->setObjectName(QString::number(kMainToolBar));
    m_main->setAllowedAreas(Qt::AllToolBarAreas);
    connect(command(m_main, ID_FILE_PRINT, QStringLiteral("Print"), QStringLiteral("Print")), &QAction::triggered,
            m_view, &CRepTreeView::OnPrint);
    // The tree report saves and copies nothing: both stay disabled.
    command(m_main, ID_SAVE, QStringLiteral("Save"), QStringLiteral("Save"))->setEnabled(false);
    command(m_main, ID_COPY, QStringLiteral("Copy"), QStringLiteral("Copy"))->setEnabled(false);
    connect(command(m_main, ID_CLOSE_WINDOW, QStringLiteral("Close"), QStringLiteral("Close the window")),
            &QAction::triggered, this, &CRepTreeFrame::CloseFrame);
    m_tree = new QToolBar(QStringLiteral("Tree"), this);
    m_tree->setObjectName(QString::number(kTreeToolBar));
    m_tree->setAllowedAreas(Qt::AllToolBarAreas);
    connect(command(m_tree, ID_FILTER, QStringLiteral("Filter"), QStringLiteral("Filter")), &QAction::triggered, m_view,
            &CRepTreeView::OnFilter);
    QAction* roll = command(m_tree, ID_ROLL, QStringLiteral("Roll"), QStringLiteral("Roll up or down"));
    roll->setCheckable(true);
    // A click flips the check mark by itself; OnRollUpOrDown then emits commandStateChanged and
    // UpdateCommands sets the mark from the view. setChecked emits no triggered, so this does not
    // loop.
    connect(roll, &QAction::triggered, m_view, &CRepTreeView::OnRollUpOrDown);
    // The tree toolbar docks beside the main one, on the top.
    addToolBar(Qt::TopToolBarArea, m_main);
    addToolBar(Qt::TopToolBarArea, m_tree);
    connect(m_view, &CRepTreeView::commandStateChanged, this, &CRepTreeFrame::UpdateCommands);
    connect(m_doc.get(), &CRepTreeDoc::titleChanged, this, &QWidget::setWindowTitle);
    resize(800, 560);
}

// Members are destroyed before the QWidget base deletes its children. Without the explicit delete
// the view's destructor would clear m_pView in a document already freed.
CRepTreeFrame::~CRepTreeFrame()
{
    // The view refers to the document: it goes first.
    delete m_view;
    m_view = nullptr;
}

CRepTreeFrame* CRepTreeFrame::CreateForDocument(std::unique_ptr<CRepTreeDoc> doc)
{
    auto* frame = new CRepTreeFrame(std::move(doc));
    QMdiSubWindow* sub = AfxShowInMainMdiArea(frame);
    if (sub)
        sub->setWindowTitle(frame->windowTitle());
    if (!frame->m_view->Create()) {
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        if (sub)
            delete sub; // takes the frame with it
        else
            delete frame;
        return nullptr;
    }
    frame->setWindowTitle(frame->m_doc->Title());
    if (sub) {
        // The child window is connected to titleChanged only on the next line, so the title set
        // during Create() is copied here by hand.
        sub->setWindowTitle(frame->m_doc->Title());
        connect(frame->m_doc.get(), &CRepTreeDoc::titleChanged, sub, &QWidget::setWindowTitle);
    }
    frame->m_view->OnInitialUpdate();
    // Needed for a document without a result: FillTree is then skipped and emits nothing that
    // would set the buttons.
    frame->UpdateCommands();
    return frame;
}

QAction* CRepTreeFrame::Command(int id) const
{
    for (QToolBar* bar : {m_main, m_tree})
        for (QAction* a : bar->actions())
            if (a->data().toInt() == id)
                return a;
    return nullptr;
}

void CRepTreeFrame::UpdateCommands()
{
    if (!m_view)
        return;
    if (QAction* roll = Command(ID_ROLL)) {
        roll->setEnabled(m_view->IsRollEnabled());
        roll->setChecked(m_view->IsRolledUp());
    }
    if (QAction* filter = Command(ID_FILTER))
        filter->setEnabled(m_view->IsFilterEnabled());
}

QMdiSubWindow* CRepTreeFrame::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void CRepTreeFrame::CloseFrame()
{
    if (QMdiSubWindow* sub = SubWindow())
        sub->close();
    else
        close();
}
