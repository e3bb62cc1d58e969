/*
 * Lets the user edit a bounded counter by typing, with two arrow buttons or with the Up and Down
 * keys. Buttons and keys both lead to Step, which works on the edit's text alone; m_nCounter
 * changes only through DoDataExchange.
 */
#include "app/controls/autoincrementcounterdlg.h"

#include "platform/win/dataexchange.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Up and Down in the edit step the counter, as the up-down control's arrow
// keys do.
class CArrowKeys : public QObject {
public:
    CArrowKeys(QObject* parent, std::function<void(int)> step) : QObject(parent), m_step(std::move(step)) {}
    // Returning true consumes Up and Down, so the edit does not see them; other events pass on
    // unchanged.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        m_step(key == Qt::Key_Up ? 1 : -1);
        return true;
    }

private:
    std::function<void(int)> m_step;
};

} // namespace

CAutoIncrementCounterDlg::CAutoIncrementCounterDlg(int nCounter, const QString& caption, CWnd* pParent)
    : CDialog(IDD, pParent), m_nCounter(std::clamp(nCounter, 0, kMaxCounter)), m_strCaption(caption)
{
}

void CAutoIncrementCounterDlg::BuildControls(QDialog* pDialog)
{
    CDialog::BuildControls(pDialog);
    QWidget* spin = GetDlgItemWidget(IDC_SPIN);
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_COUNTER));
    if (!spin || !edit)
        return;
    // Digits only; the range is checked when the dialog closes.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), edit));
    edit->installEventFilter(new CArrowKeys(edit, [this](int d) { Step(d); }));
    auto* layout = new QVBoxLayout(spin);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int d : {1, -1}) {
        auto* b = new QToolButton(spin);
        b->setObjectName(d > 0 ? "up" : "down");
        b->setArrowType(d > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // With spin as the context object, the connection ends when the widget is destroyed.
        QObject::connect(b, &QToolButton::clicked, spin, [this, d] { Step(d); });
        layout->addWidget(b);
    }
}

// An edit without a valid number counts as 0, so Up then gives 1 and Down leaves 0. At 32767 a
// further Up changes nothing.
void CAutoIncrementCounterDlg::Step(int delta)
{
    BOOL ok = FALSE;
    const int now = GetDlgItemInt(IDC_COUNTER, &ok, FALSE);
    SetDlgItemInt(IDC_COUNTER, std::clamp((ok ? now : 0) + delta, 0, kMaxCounter), FALSE);
}

void CAutoIncrementCounterDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_COUNTER, m_nCounter);
    // The check follows the transfer of the same control, the order MFC's data exchange requires.
    DDV_MinMaxInt(pDX, m_nCounter, 0, kMaxCounter);
}

BOOL CAutoIncrementCounterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    if (CWnd* edit = GetDlgItem(IDC_COUNTER))
        edit->EnableWindow(TRUE);
    return TRUE;
}
