/*
 * Edits two kinds of asset with one dialog. m_attribute, set first in the constructor, decides
 * which widgets exist: a text box of values for an attribute, or one combo per attribute of the
 * project for a configuration. accept hands assetform::StoreEdits a callback that stages the
 * values and reports whether it staged anything.
 */
#include "platform/vexui/configurationeditdlg.h"

#include "platform/vexui/assetform.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
const QString kDescription = QStringLiteral("Description");
const QString kValues = QStringLiteral("Values");

// Trims each line and drops blank and repeated ones, keeping the first occurrence and the order;
// case counts. The lines "a", "", " b ", "a" give "a", "b".
QStringList Lines(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split(u'\n')) {
        const QString v = line.trimmed();
        if (!v.isEmpty() && !out.contains(v))
            out << v;
    }
    return out;
}
} // namespace

CConfigurationEditDlg::CConfigurationEditDlg(const QString& caption, vex::IVexAssetPtr asset,
                                             const vex::IVexProjectPtr& project, QWidget* parent)
    : QDialog(parent), m_asset(std::move(asset)), m_project(project), m_name(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)), m_error(new QLabel(this))
{
    m_attribute = m_asset->Type() == QLatin1String(vex::type::ConfigurationAttribute);
    setWindowTitle(assetform::Caption(caption, m_asset));
    m_editable = assetform::MayChange(m_project, m_asset);
    m_name->setText(m_asset->Name());
    m_name->setMaxLength(vex::kMaxNameLength);
    m_name->setReadOnly(!m_editable);
    m_description->setPlainText(m_asset->Property(kDescription).toString());
    m_description->setReadOnly(!m_editable);
    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), m_name);
    if (m_attribute) {
        m_values = new QPlainTextEdit(this);
        m_values->setPlainText(m_asset->Property(kValues).toStringList().join(u'\n'));
        m_values->setReadOnly(!m_editable);
        form->addRow(tr("&Values:"), m_values);
    } else {
        const auto attributes = project->AllAssets(QString::fromLatin1(vex::type::ConfigurationAttribute));
        for (long i = 1; attributes && i <= attributes->Count(); ++i) {
            const auto attribute = attributes->Item(i);
            auto* combo = new QComboBox(this);
            // Editable, so that a stored value the attribute does not offer can still be shown and
            // kept.
            combo->setEditable(true);
            combo->addItems(attribute->Property(kValues).toStringList());
            // Needed even when the value is empty: filling an empty combo makes its first item
            // current, and this clears it again.
            combo->setCurrentText(m_asset->Property(attribute->Name()).toString());
            combo->setEnabled(m_editable);
            // Grows in step with m_combos, since accept pairs them by index. The attribute's name
            // is also the property key under which the configuration keeps its value.
            m_attributeNames << attribute->Name();
            m_combos << combo;
            form->addRow(attribute->Name() + u':', combo);
        }
    }
    form->addRow(tr("&Description:"), m_description);
    assetform::LayOut(this, form, m_error, m_editable);
    resize(440, 300);
}

void CConfigurationEditDlg::accept()
{
    if (!m_editable) {
        reject();
        return;
    }
    const QString name = m_name->text().trimmed();
    const bool stored = assetform::StoreEdits(m_project, m_asset, name, m_error, [&](bool created) {
        bool changed = false;
        // With created false each value is staged; otherwise only those that differ from old. The
        // callers pass old already converted to text or a string list, so a property that was
        // never set equals an empty field and is not written.
        auto stage = [&](const QString& key, const QVariant& value, const QVariant& old) {
            if (!created || value != old) {
                m_asset->SetProperty(key, value);
                changed = true;
            }
        };
        stage(kDescription, m_description->toPlainText(), m_asset->Property(kDescription).toString());
        if (m_attribute) {
            stage(kValues, Lines(m_values->toPlainText()), m_asset->Property(kValues).toStringList());
        } else {
            for (int i = 0; i < m_combos.size(); ++i)
                stage(m_attributeNames[i], m_combos[i]->currentText().trimmed(),
                      m_asset->Property(m_attributeNames[i]).toString());
        }
        return changed;
    });
    if (!stored)
        return;
    QDialog::accept();
}
