/*
 * Asks for a name in a dialog built in code. Each change of the edit runs OnChange, which enables
 * or disables OK, and accept tests the text once more before storing it for GetName. Until then
 * GetName gives the initial name, or an empty one once the edit has been blank.
 */
#include "ltanalysis/saveasdlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// The validator's pattern in the constructor spells out the same characters, so both must change
// together.
const QString CSaveAsDlg::kRejected = QStringLiteral("\\/:*?\"<>|.;");

CSaveAsDlg::CSaveAsDlg(int templateId, int maxLength, const QString& initialName, QWidget* parent)
    : QDialog(parent), m_name(initialName)
{
    (void)templateId;
    setWindowTitle(QStringLiteral("Save As"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_edit = new QLineEdit(initialName, this);
    m_edit->setObjectName(QStringLiteral("146"));
    // Qt cuts text already in the edit to this length too, so a long initial name shows shortened.
    m_edit->setMaxLength(maxLength);
    // Typed and pasted text alike: the rejected characters never get in.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\\\/:*?\"<>|.;\\n\\r]*")), m_edit));
    form->addRow(QStringLiteral("&Name"), m_edit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("9"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSaveAsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textChanged, this, &CSaveAsDlg::OnChange);
    m_edit->setFocus();
    // The edit was filled before its signal was connected, so the first state of OK has to be set
    // by hand.
    OnChange();
}

bool CSaveAsDlg::IsValidName(const QString& name)
{
    // An empty name passes, which is why callers test for blank text separately.
    for (QChar c : name)
        if (kRejected.contains(c) || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    return true;
}

void CSaveAsDlg::OnChange()
{
    const QString t = m_edit->text();
    const bool any = !t.trimmed().isEmpty() || t.contains(QLatin1Char('\t'));
    m_ok->setEnabled(any && IsValidName(t));
    if (!any)
        m_name.clear();
}

void CSaveAsDlg::accept()
{
    QString t = m_edit->text();
    // Checked again here: text set without typing never passed the validator.
    if (t.trimmed().isEmpty() || !IsValidName(t))
        return;
    int i = 0;
    // Only leading blanks go: "  a b " becomes "a b ". The test above ensures that something is
    // left.
    while (i < t.size() && t[i] == QLatin1Char(' '))
        ++i;
    t = t.mid(i);
    m_edit->setText(t);
    m_name = t;
    QDialog::accept();
}
