/*
 * Shows a defect record in a modal dialog whose editors are made from the field definitions of its
 * type. Show runs the dialog, and on Save accept calls Apply, which hands the changed values to
 * the record and closes the dialog only if none is refused. Nothing is written to the database
 * here; a true result from Show tells the caller that the values were taken over.
 * InstallDefectRecordForm registers Show as the form to use.
 */
#include "platform/defects/form/defectrecordform.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace defects {

// Any action other than kModify gives the title for submitting. problems is text from an earlier
// attempt, shown above the fields; when it is empty the label stays hidden until Apply needs it.
DefectRecordForm::DefectRecordForm(DefectEntity& record, const QString& action, const QString& problems, QWidget* parent)
    : QDialog(parent), m_record(record)
{
    const bool modify = action == QLatin1String(DefectIntegration::kModify);
    setWindowTitle(modify ? tr("Modify %1 %2").arg(record.GetEntityDefName(), record.GetDisplayName())
                          : tr("Submit %1").arg(record.GetEntityDefName()));
    setObjectName(QStringLiteral("DefectRecordForm"));
    auto* layout = new QVBoxLayout(this);
    m_problems = new QLabel(problems, this);
    m_problems->setObjectName(QStringLiteral("problems"));
    m_problems->setWordWrap(true);
    m_problems->setStyleSheet(QStringLiteral("color: #a00000"));
    m_problems->setVisible(!problems.isEmpty());
    layout->addWidget(m_problems);

    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    const RecordTypeDef* type = FindRecordType(record.GetEntityDefName());
    // An unknown type gives a form without fields. The loop runs over a temporary copy of the
    // list, so f must not be kept beyond it.
    for (const FieldDef& f : type ? type->fields : QList<FieldDef>{}) {
        const QString label = f.required ? f.name + QStringLiteral(" *") : f.name;
        QWidget* editor = nullptr;
        // Lists are shown as text and not added to m_editors, so Apply leaves them alone.
        if (f.kind == FieldKind::List) {
            auto* shown = new QLabel(record.GetListValue(f.name).join(QStringLiteral(", ")));
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
            form->addRow(label, shown);
            continue;
        }
        if (!f.choices.isEmpty()) {
            auto* box = new QComboBox;
            // Lets the user clear an optional field; a required one gets no blank entry here.
            if (!f.required)
                box->addItem(QString());
            box->addItems(f.choices);
            // A stored value the choices no longer hold stays as it is.
            const QString stored = record.GetFieldValue(f.name);
            // If a required field has nothing stored, this adds and selects a blank, so the first
            // choice does not look as if it had been picked.
            if (box->findText(stored) < 0)
                box->addItem(stored);
            box->setCurrentIndex(box->findText(stored));
            editor = box;
        } else if (f.kind == FieldKind::LongText) {
            auto* text = new QPlainTextEdit(record.GetFieldValue(f.name));
            text->setMinimumHeight(160);
            editor = text;
        } else {
            // No length limit of the editor's own: it would cut a longer
            // stored value without a word; the tracker's check says so.
            editor = new QLineEdit(record.GetFieldValue(f.name));
        }
        editor->setObjectName(f.name);
        // The key is the field name that Apply passes to the record, so it must match the
        // definition exactly.
        m_editors.insert(f.name, editor);
        form->addRow(label, editor);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DefectRecordForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DefectRecordForm::reject);
    layout->addWidget(buttons);
    resize(560, 620);
    // A TestInput has no Headline, so value() returns null and the focus is left to Qt.
    if (QWidget* first = m_editors.value(QLatin1String(names::Headline)))
        first->setFocus();
}

// Stops at the first value the record refuses, shows the reason and moves the focus to that
// editor. Values set before it are not taken back.
bool DefectRecordForm::Apply()
{
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        QString value;
        if (auto* line = qobject_cast<QLineEdit*>(it.value()))
            value = line->text();
        else if (auto* box = qobject_cast<QComboBox*>(it.value()))
            value = box->currentText();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(it.value()))
            value = text->toPlainText();
        // Untouched fields are not set again, so only edited values can be refused here.
        if (value == m_record.GetFieldValue(it.key()))
            continue;
        const QString problem = m_record.SetFieldValue(it.key(), value);
        if (!problem.isEmpty()) {
            m_problems->setText(problem);
            m_problems->setVisible(true);
            it.value()->setFocus();
            return false;
        }
    }
    return true;
}

// Replaces the dialog's own accept, so that a refused value keeps the window open with the input
// intact.
void DefectRecordForm::accept()
{
    if (Apply())
        QDialog::accept();
}

bool DefectRecordForm::Show(DefectEntity& record, const DefectSession& session, const QString& action,
                            const QString& problems)
{
    Q_UNUSED(session);
    // The parent is null when the application has no active window; the dialog then opens on its
    // own.
    DefectRecordForm form(record, action, problems, QApplication::activeWindow());
    return form.exec() == QDialog::Accepted;
}

void InstallDefectRecordForm()
{
    // A form that was set earlier stays in place, so a program can install its own first.
    if (!CurrentDefectForm())
        SetDefectForm(&DefectRecordForm::Show);
}

} // namespace defects
