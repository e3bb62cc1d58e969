#include "platform/defectsui/defectrecorddialog.h"

#include "platform/win/messagebox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using defects::FieldDef;
using defects::FieldKind;

namespace {

// "Test_Case_UID" -> "Test Case UID".
QString Label(const QString& field)
{
    QString text = field;
    text.replace(u'_', u' ');
    return text;
}

} // namespace

CDefectRecordDialog::CDefectRecordDialog(defects::DefectEntityPtr record, QWidget* parent)
    : QDialog(parent), m_record(std::move(record)), m_type(defects::FindRecordType(m_record->GetEntityDefName()))
{
    setObjectName(QStringLiteral("DefectRecordDialog"));
    auto* layout = new QVBoxLayout(this);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("Header"));
    layout->addWidget(m_header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* form = new QFormLayout(page);
    if (m_type) {
        for (const FieldDef& field : m_type->fields) {
            const QString value = field.kind == FieldKind::List ? m_record->GetListValue(field.name).join(QStringLiteral(", "))
                                                                : m_record->GetFieldValue(field.name);
            QWidget* editor = nullptr;
            if (field.kind == FieldKind::List) {
                auto* list = new QLineEdit(value, page);
                list->setReadOnly(true);
                editor = list;
            } else if (!field.choices.isEmpty()) {
                auto* combo = new QComboBox(page);
                if (!field.required)
                    combo->addItem(QString());
                combo->addItems(field.choices);
                if (combo->findText(value) < 0)
                    combo->addItem(value); // a stored value kept as it is
                combo->setCurrentText(value);
                editor = combo;
            } else if (field.kind == FieldKind::LongText) {
                auto* text = new QPlainTextEdit(page);
                text->setPlainText(value);
                text->setTabChangesFocus(true);
                text->setMinimumHeight(90);
                editor = text;
            } else {
                auto* line = new QLineEdit(value, page);
                if (field.maxLength > 0)
                    line->setMaxLength(std::max(field.maxLength, int(value.size())));
                editor = line;
            }
            editor->setObjectName(field.name);
            m_editors.insert(field.name, editor);
            form->addRow(Label(field.name) + (field.required ? QStringLiteral(" *:") : QStringLiteral(":")), editor);
        }
    }
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);

    m_problems = new QLabel(this);
    m_problems->setObjectName(QStringLiteral("Problems"));
    m_problems->setWordWrap(true);
    m_problems->setStyleSheet(QStringLiteral("color: #a00000"));
    m_problems->hide();
    layout->addWidget(m_problems);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Save)->setObjectName(QStringLiteral("Save"));
    buttons->button(QDialogButtonBox::Save)->setDefault(true);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("Close"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ShowHeader();
    resize(560, 640);
}

void CDefectRecordDialog::ShowHeader()
{
    const defects::DefectRecord& r = m_record->Record();
    const QString type = m_record->GetEntityDefName();
    if (r.dbid == 0) {
        setWindowTitle(QStringLiteral("New %1").arg(type));
        m_header->setText(QStringLiteral("New %1 (not saved yet)").arg(type));
        return;
    }
    setWindowTitle(QStringLiteral("%1 %2").arg(type, r.displayName));
    QString text = QStringLiteral("%1 %2, submitted by %3 on %4").arg(type, r.displayName, r.submitter,
                                                                       r.submitted.toLocalTime().toString(Qt::ISODate));
    if (!r.modifiedBy.isEmpty())
        text += QStringLiteral("; last changed by %1 on %2").arg(r.modifiedBy, r.modified.toLocalTime().toString(Qt::ISODate));
    m_header->setText(text);
}

QString CDefectRecordDialog::EditorText(const FieldDef& field) const
{
    QWidget* editor = m_editors.value(field.name);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentText();
    if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
        return text->toPlainText();
    return {};
}

bool CDefectRecordDialog::HasChanges() const
{
    if (!m_type)
        return false;
    for (const FieldDef& field : m_type->fields)
        if (field.kind != FieldKind::List && EditorText(field) != m_record->GetFieldValue(field.name))
            return true;
    return false;
}

QString CDefectRecordDialog::Problems() const { return m_problems->isVisible() ? m_problems->text() : QString(); }

void CDefectRecordDialog::accept()
{
    if (!m_type)
        return;
    QStringList problems;
    for (const FieldDef& field : m_type->fields) {
        if (field.kind == FieldKind::List)
            continue;
        const QString text = EditorText(field);
        if (text == m_record->GetFieldValue(field.name))
            continue;
        const QString refused = m_record->SetFieldValue(field.name, text);
        if (!refused.isEmpty())
            problems << refused;
    }
    if (problems.isEmpty()) {
        try {
            const QString refused = m_record->Commit();
            if (!refused.isEmpty())
                problems << refused;
        } catch (const vex::_com_error& e) {
            problems << (e.Description().isEmpty() ? QStringLiteral("The defect database could not store it.")
                                                   : e.Description());
        }
    }
    if (!problems.isEmpty()) {
        // Nothing was stored; what was typed stays in the form.
        m_problems->setText(QStringLiteral("The record was not saved:\n") + problems.join(u'\n'));
        m_problems->show();
        return;
    }
    m_saved = true;
    QDialog::accept();
}

void CDefectRecordDialog::reject()
{
    if (HasChanges() &&
        AfxMessageBox(QStringLiteral("Discard your changes to this record?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_record->Revert();
    QDialog::reject();
}
