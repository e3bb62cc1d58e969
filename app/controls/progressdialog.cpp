/*
 * Shows a progress window while long work runs on the GUI thread. Create shows it and disables the
 * other visible top-level windows; the setters for title, lines and position then pump events, so
 * that painting and clicks get through between steps of the work. OnCancel only sets a flag and
 * closes nothing, so the working loop has to look at it. The destructor enables the other windows
 * again.
 */
#include "app/controls/progressdialog.h"

#include "platform/win/messagemap.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString& ClipFolder()
{
    static QString folder;
    return folder;
}
} // namespace

void PumpMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents can leave deleteLater requests waiting when it is called from inside a running
    // handler, so they are sent explicitly. A caller must expect objects marked that way to be
    // gone on return.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void CProgressDialog::SetClipFolderForTesting(const QString& folder) { ClipFolder() = folder; }

BEGIN_MESSAGE_MAP(CProgressDialog, CDialog)
    ON_BN_CLICKED(IDC_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CProgressDialog::CProgressDialog() : CDialog(IDD, nullptr) {}

CProgressDialog::~CProgressDialog()
{
    // The other windows are enabled before this one goes, because a disabled window cannot take
    // over the activation.
    ReleaseOthers();
    if (m_hWnd)
        DestroyWindow();
}

void CProgressDialog::HoldOthers()
{
    QDialog* self = GetDialog();
    // A window that was already disabled is not recorded, so ReleaseOthers does not enable it by
    // mistake. A second progress dialog likewise disables the first and later gives back just what
    // it took.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != self && w->isVisible() && w->isEnabled()) {
            w->setEnabled(false);
            m_held << QPointer<QWidget>(w);
        }
}

void CProgressDialog::ReleaseOthers()
{
    // A held window may be destroyed while events are pumped; its QPointer is then null.
    for (const QPointer<QWidget>& w : m_held)
        if (w)
            w->setEnabled(true);
    m_held.clear();
}

void CProgressDialog::BuildControls(QDialog* pDialog)
{
    CDialog::BuildControls(pDialog);
    // The animation: a running bar in the animation's place while the clip
    // is there (any endless animation serves; the clip's frames are ours).
    if (QWidget* area = GetDlgItemWidget(IDC_ANIMATION)) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(8, 8, 8, 8);
        auto* busy = new QProgressBar(area);
        busy->setObjectName(QStringLiteral("animation"));
        busy->setTextVisible(false);
        // A range of 0 to 0 makes QProgressBar run as an endless busy indicator. It stays hidden
        // until Create finds the clip.
        busy->setRange(0, 0);
        busy->hide();
        layout->addWidget(busy);
    }
    if (QWidget* cancel = GetDlgItemWidget(IDC_CANCEL))
        cancel->hide();   // not visible by the template
}

BOOL CProgressDialog::Create(CWnd* pParent)
{
    // A window of its own (not inside the caller's, which is disabled
    // while this one is open), placed over the caller's.
    m_pParentWnd = pParent;
    if (!CDialog::Create(IDD, nullptr))
        return FALSE;
    m_pParentWnd = pParent;
    QDialog* dlg = GetDialog();
    if (dlg->parentWidget()) {
        // setParent resets the window flags, so they are saved and put back.
        const Qt::WindowFlags flags = dlg->windowFlags();
        dlg->setParent(nullptr);
        dlg->setWindowFlags(flags);
    }
    // Changing window flags hides a widget, so show has to come after both changes.
    dlg->setWindowFlag(Qt::WindowCloseButtonHint, false);
    dlg->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dlg->show();
    if (pParent && pParent->GetWidget()) {
        const QWidget* parent = pParent->GetWidget();
        // With the caller's centre at 500, 400 and a dialog of 300 by 100, the corner goes to 350,
        // 350.
        const QPoint centre = parent->mapToGlobal(parent->rect().center());
        dlg->move(centre - QPoint(dlg->width() / 2, dlg->height() / 2));
    }
    // Comes after the dialog exists, since HoldOthers leaves out the window that GetDialog
    // returns.
    HoldOthers();
    const QString folder = ClipFolder().isEmpty() ? QCoreApplication::applicationDirPath() : ClipFolder();
    QString dir = QDir::cleanPath(folder);
    // cleanPath keeps the slash of a root directory; cutting it avoids a double one when the
    // clip's name is joined on.
    if (dir.endsWith(u'/') || dir.endsWith(u'\\'))
        dir.chop(1);
    if (QFileInfo::exists(dir + u'/' + QLatin1String(kClipName))) {
        m_bAnimation = TRUE;
        if (auto* busy = dlg->findChild<QProgressBar*>(QStringLiteral("animation")))
            busy->show();
    }
    // Forced, so the window can be painted before the caller starts its work.
    Pump(true);
    return TRUE;
}

BOOL CProgressDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QDialog* dlg = GetDialog(); dlg && m_pParentWnd && m_pParentWnd->GetWidget()) {
        const QWidget* parent = m_pParentWnd->GetWidget();
        const QPoint centre = parent->mapToGlobal(parent->rect().center());
        dlg->move(centre - QPoint(dlg->width() / 2, dlg->height() / 2));
    }
    ShowProgressBar(FALSE);
    return TRUE;
}

void CProgressDialog::OnCancel() { m_bCancelled = TRUE; }

// Handlers of other events can run in here, so a setter may change more than its own control
// before it returns. The interval counts from the end of the last pump: a loop of 300 ms pumps
// about ten times, however many items it has.
void CProgressDialog::Pump(bool always)
{
    // Often enough to keep the window painted, not once per item of a long loop.
    if (!always && m_sincePump.isValid() && m_sincePump.elapsed() < 30)
        return;
    PumpMessages();
    m_sincePump.restart();
}

void CProgressDialog::SetTitle(const QString& text)
{
    if (QDialog* dlg = GetDialog())
        dlg->setWindowTitle(text);
    Pump(true);
}

void CProgressDialog::SetLine1(const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_LINE1)))
        l->setText(text);
    Pump(false);
}

void CProgressDialog::SetLine2(const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_LINE2)))
        l->setText(text);
    Pump(false);
}

void CProgressDialog::HideCancelButton(BOOL bHide)
{
    if (QWidget* b = GetDlgItemWidget(IDC_CANCEL))
        b->setVisible(!bHide);
}

// The bar is a child of the placeholder control, and null until ShowProgressBar has built it.
QProgressBar* CProgressDialog::ProgressBar() const
{
    return GetDlgItemWidget(IDC_PROGRESS) ? GetDlgItemWidget(IDC_PROGRESS)->findChild<QProgressBar*>() : nullptr;
}

void CProgressDialog::ShowProgressBar(BOOL bShow)
{
    if (QWidget* w = GetDlgItemWidget(IDC_PROGRESS)) {
        // The bar is built on the first call, even when it is to stay hidden; later calls only
        // switch the visibility.
        if (!w->findChild<QProgressBar*>()) {
            auto* layout = new QVBoxLayout(w);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new QProgressBar(w));
        }
        w->setVisible(bShow);
    }
}

void CProgressDialog::SetRange(int upper)
{
    // Passing the current visibility builds a missing bar without revealing it.
    ShowProgressBar(GetDlgItemWidget(IDC_PROGRESS) && GetDlgItemWidget(IDC_PROGRESS)->isVisible());
    // A negative upper limit counts as 0, and the resulting range of 0 to 0 shows the busy
    // indicator.
    if (QProgressBar* bar = ProgressBar())
        bar->setRange(0, std::max(upper, 0));
}

int CProgressDialog::Upper() const { return ProgressBar() ? ProgressBar()->maximum() : 0; }

// Returns TRUE after a cancel too, so the result cannot serve as the test for one. The pump comes
// first, and handlers run by it still see the old value.
BOOL CProgressDialog::SetPos(int position)
{
    Pump(false);
    if (QProgressBar* bar = ProgressBar())
        bar->setValue(position);
    return TRUE;
}
