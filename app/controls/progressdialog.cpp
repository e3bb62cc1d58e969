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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void CProgressDialog::SetClipFolderForTesting(const QString& folder) { ClipFolder() = folder; }

CProgressDialog::CProgressDialog() : CDialog(IDD, nullptr) {}

CProgressDialog::~CProgressDialog()
{
    if (m_hWnd)
        DestroyWindow();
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
        busy->setRange(0, 0);
        busy->hide();
        layout->addWidget(busy);
    }
    if (QWidget* cancel = GetDlgItemWidget(IDC_CANCEL))
        cancel->hide();   // not visible by the template
}

BOOL CProgressDialog::Create(CWnd* pParent)
{
    m_pParentWnd = pParent;
    if (!CDialog::Create(IDD, pParent))
        return FALSE;
    QDialog* dlg = GetDialog();
    // Input goes to no other window while the loop runs (see the header).
    dlg->hide();
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->setWindowFlag(Qt::WindowCloseButtonHint, false);
    dlg->show();
    const QString folder = ClipFolder().isEmpty() ? QCoreApplication::applicationDirPath() : ClipFolder();
    QString dir = QDir::cleanPath(folder);
    if (dir.endsWith(u'/') || dir.endsWith(u'\\'))
        dir.chop(1);
    if (QFileInfo::exists(dir + u'/' + QLatin1String(kClipName))) {
        m_bAnimation = TRUE;
        if (auto* busy = dlg->findChild<QProgressBar*>(QStringLiteral("animation")))
            busy->show();
    }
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

QProgressBar* CProgressDialog::ProgressBar() const
{
    return GetDlgItemWidget(IDC_PROGRESS) ? GetDlgItemWidget(IDC_PROGRESS)->findChild<QProgressBar*>() : nullptr;
}

void CProgressDialog::ShowProgressBar(BOOL bShow)
{
    if (QWidget* w = GetDlgItemWidget(IDC_PROGRESS)) {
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
    ShowProgressBar(GetDlgItemWidget(IDC_PROGRESS) && GetDlgItemWidget(IDC_PROGRESS)->isVisible());
    if (QProgressBar* bar = ProgressBar())
        bar->setRange(0, std::max(upper, 0));
}

int CProgressDialog::Upper() const { return ProgressBar() ? ProgressBar()->maximum() : 0; }

BOOL CProgressDialog::SetPos(int position)
{
    Pump(false);
    if (QProgressBar* bar = ProgressBar())
        bar->setValue(position);
    return TRUE;
}
