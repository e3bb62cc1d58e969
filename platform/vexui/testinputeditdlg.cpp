/*
 * Edits a test-input asset in a form whose extra rows depend on the asset's type. The constructor
 * settles m_source and m_editable once and the rest relies on them: m_type and m_dataPath exist
 * only when m_source is set. accept() passes the fields to assetform::StoreEdits and closes the
 * dialog as accepted only when that succeeds.
 */
#include "platform/vexui/testinputeditdlg.h"

#include "platform/controls/errortext.h"
#include "platform/vexui/assetform.h"
#include "platform/vexui/assetnamedlg.h"
#include "platform/vexui/propertynames.h"
#include "platform/vexui/queryeditdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
const QString kDescription = QStringLiteral("Description");
const QString kType = QStringLiteral("Type");
const QString kDataPath = QStringLiteral("DataPath");
} // namespace

CTestInputEditDlg::CTestInputEditDlg(const QString& caption, vex::IVexAssetPtr asset,
                                     const vex::IVexProjectPtr& project, QWidget* parent)
    : QDialog(parent), m_asset(std::move(asset)), m_project(project), m_name(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)), m_error(new QLabel(this))
{
    // The asset parameter has been moved into m_asset, so the body must read the member from here
    // on.
    m_source = m_asset->Type() == QLatin1String(vex::type::TestInputSource);
    setWindowTitle(assetform::Caption(caption, m_asset));
    m_editable = assetform::MayChange(m_project, m_asset);
    m_name->setText(m_asset->Name());
    m_name->setMaxLength(vex::kMaxNameLength);
    m_description->setPlainText(m_asset->Property(kDescription).toString());
    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    if (m_source) {
        m_type = new QComboBox(this);
        m_dataPath = new QLineEdit(this);
        m_dataPath->setMaxLength(vex::kMaxPathLength);
        const QString current = m_asset->Property(kType).toString();
        const auto types = project->Assets(QString::fromLatin1(vex::type::TestInputType));
        for (long i = 1; types && i <= types->Count(); ++i)
            m_type->addItem(types->Item(i)->Name());
        // A type that is no longer defined stays what it was until the user
        // picks another.
        if (!current.isEmpty() && m_type->findText(current) < 0)
            m_type->insertItem(0, current);
        // A non-empty current type is in the list by now, so findText finds it. Without one the
        // first entry is chosen, or -1 (no choice) when the list is empty.
        m_type->setCurrentIndex(current.isEmpty() ? (m_type->count() ? 0 : -1) : m_type->findText(current));
        m_type->setEnabled(m_editable);
        m_dataPath->setText(m_asset->Property(kDataPath).toString());
        m_dataPath->setReadOnly(!m_editable);
        form->addRow(tr("&Type:"), m_type);
        form->addRow(tr("Data &folder:"), m_dataPath);
    }
    form->addRow(tr("&Description:"), m_description);
    m_name->setReadOnly(!m_editable);
    m_description->setReadOnly(!m_editable);
    assetform::LayOut(this, form, m_error, m_editable);
    resize(440, m_source ? 320 : 260);
}

void CTestInputEditDlg::accept()
{
    // On a form that only shows, OK acts like Cancel: nothing is stored and exec() answers
    // Rejected.
    if (!m_editable) {
        reject();
        return;
    }
    const QString name = m_name->text().trimmed();
    const bool stored = assetform::StoreEdits(m_project, m_asset, name, m_error, [&](bool created) {
        bool changed = false;
        auto stage = [&](const QString& key, const QString& value) {
            // With created false each value is written. With created true only a value that
            // differs from the property is, so an untouched form writes nothing and returns false.
            if (!created || value != m_asset->Property(key).toString()) {
                m_asset->SetProperty(key, value);
                changed = true;
            }
        };
        stage(kDescription, m_description->toPlainText());
        if (m_source) {
            stage(kType, m_type->currentText());
            // Blanks around the path are dropped, as they are around the name; the description is
            // kept as typed.
            stage(kDataPath, m_dataPath->text().trimmed());
        }
        return changed;
    });
    if (!stored)
        return;
    QDialog::accept();
}
