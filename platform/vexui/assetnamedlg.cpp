/*
 * Asks for an asset name and hands it to a callback that stores it. Each change of the text is
 * checked and enables or disables OK. accept checks once more, runs the callback with the trimmed
 * name and closes the dialog only if the callback does not throw _com_error.
 */
#include "platform/vexui/assetnamedlg.h"

#include "platform/controls/assetname.h"
#include "platform/controls/errortext.h"

#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shows a reason under the name and gives the wrapped text the height it
// needs; the dialog is already laid out by then and would clip it.
void ShowReason(QDialog* dialog, QLabel* label, const QString& text)
{
    label->setText(text);
    label->show();
    // The layout must take in the label just shown, or the height asked for next would leave it
    // out.
    dialog->layout()->activate();
    // Wrapped text needs more height the narrower the dialog is, so the height is worked out for
    // the present width.
    const int needed = dialog->hasHeightForWidth() ? dialog->heightForWidth(dialog->width())
                                                   : dialog->sizeHint().height();
    // The dialog only grows: needing 180 at a height of 150 resizes it, needing 120 leaves it
    // alone.
    if (needed > dialog->height())
        dialog->resize(dialog->width(), needed);
}
} // namespace

bool CAssetNameDlg::IsValidName(const QString& name)
{
    return IsValidAssetName(name);
}

CAssetNameDlg::CAssetNameDlg(const QString& caption, const QString& label, const QString& initial,
                             std::function<void(const QString&)> create, QWidget* parent)
    : QDialog(parent), m_edit(new QLineEdit(initial, this)), m_error(new QLabel(this)),
      m_create(std::move(create))
{
    setWindowTitle(caption);
    auto* form = new QFormLayout;
    form->addRow(label, m_edit);
    m_edit->setMaxLength(vex::kMaxNameLength);
    m_edit->selectAll();
    m_error->setWordWrap(true);
    m_error->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Must be set before the textChanged handler can run, as the handler uses it.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAssetNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAssetNameDlg::reject);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_ok->setEnabled(IsValidName(text));
        // An empty or blank name disables OK without a message, so the user is not scolded before
        // typing.
        if (!text.trimmed().isEmpty() && !IsValidName(text))
            ShowReason(this, m_error,
                       tr("A name may not contain any of these characters: %1").arg(RefusedNameCharacters()));
        else
            m_error->hide();
    });
    // The initial text was set before the signal was connected, so the button state has to be
    // worked out here once.
    m_ok->setEnabled(IsValidName(initial));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
}

QString CAssetNameDlg::Name() const { return m_edit->text().trimmed(); }

void CAssetNameDlg::accept()
{
    if (!IsValidName(m_edit->text()))
        return;
    try {
        // Without a callback the dialog just closes, and the caller reads Name().
        if (m_create)
            m_create(Name());
    } catch (const _com_error& e) {
        // Returning without closing keeps the typed name for another try.
        ShowReason(this, m_error, ErrorText(e));
        return;
    }
    QDialog::accept();
}
