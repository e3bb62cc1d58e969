/*
 * Lets the user pick a test case folder and a name, and creates the case when OK is pressed. The
 * constructor reads the folders once into the combo box and a parallel list, and accept() uses the
 * combo's index to find the folder in that list. Datastore errors from either step appear in the
 * same label.
 */
#include "platform/vexui/newtestcasedlg.h"

#include "platform/controls/errortext.h"
#include "platform/vex/comerror.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

CNewTestCaseDlg::CNewTestCaseDlg(const QString& caption, const vex::IVexProjectPtr& project, QWidget* parent)
    : QDialog(parent), m_project(project)
{
    setWindowTitle(caption.isEmpty() ? tr("New Test Case") : caption);
    auto* form = new QFormLayout(this);
    m_folder = new QComboBox(this);
    m_folder->setObjectName(QStringLiteral("Folder"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Name"));
    m_error = new QLabel(this);
    m_error->setWordWrap(true);
    m_error->hide();
    try {
        // The map sorts the folders by path. It is filled completely before the combo box is
        // touched, so a failure in this loop leaves the combo empty and OK disabled.
        QMap<QString, vex::IVexAssetPtr> byPath;
        const auto folders = project->AllAssets(QStringLiteral("CaseF"));
        for (long i = 1; i <= folders->Count(); ++i)
            byPath.insert(folders->Item(i)->FullPath(), folders->Item(i));
        for (auto it = byPath.cbegin(); it != byPath.cend(); ++it) {
            // Both lists grow together: row i of the combo is m_folders[i]. Sorting or filtering
            // the combo alone would create the case in the wrong folder.
            m_folders << it.value();
            m_folder->addItem(it.key());
        }
    } catch (const vex::_com_error& e) {
        m_error->setText(ErrorText(e));
        m_error->show();
    }
    form->addRow(tr("&Folder:"), m_folder);
    form->addRow(tr("&Name:"), m_name);
    form->addRow(m_error);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    const auto update = [this, ok] { ok->setEnabled(m_folder->currentIndex() >= 0 && !m_name->text().trimmed().isEmpty()); };
    connect(m_name, &QLineEdit::textChanged, this, update);
    connect(m_folder, &QComboBox::currentIndexChanged, this, update);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // The first addItem selected row 0 before the signals were connected, so the starting state is
    // set by hand.
    update();
    resize(420, 160);
}

void CNewTestCaseDlg::accept()
{
    const int at = m_folder->currentIndex();
    if (at < 0 || at >= m_folders.size())
        return;
    try {
        m_created = m_folders[at]->CreateChild(QStringLiteral("Case"), m_name->text().trimmed());
    } catch (const vex::_com_error& e) {
        m_error->setText(ErrorText(e));
        m_error->show();
        return;
    }
    QDialog::accept();
}
