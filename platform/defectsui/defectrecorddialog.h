#pragma once
// The record form of the defect tracker program: every field of the
// record's type, edited in place. Save stores the record with the store's
// validation; a refused save shows the problems and keeps what was typed.
// Leaving with changes asks first.

#include "platform/defects/defectsession.h"

#include <QDialog>
#include <QMap>

class QLabel;
class QWidget;

class CDefectRecordDialog : public QDialog
{
public:
    CDefectRecordDialog(defects::DefectEntityPtr record, QWidget* parent = nullptr);

    // The editor of a field (its object name is the field's name).
    QWidget* Editor(const QString& field) const { return m_editors.value(field); }
    // The problems the last save was refused with ("" when none).
    QString Problems() const;
    // True once a save succeeded.
    bool Saved() const { return m_saved; }

    void accept() override;  // Save
    void reject() override;  // Close, asking about unsaved changes

private:
    QString EditorText(const defects::FieldDef& field) const;
    bool HasChanges() const;
    void ShowHeader();

    defects::DefectEntityPtr m_record;
    const defects::RecordTypeDef* m_type = nullptr;
    QMap<QString, QWidget*> m_editors;
    QLabel* m_header = nullptr;
    QLabel* m_problems = nullptr;
    bool m_saved = false;
};
