#pragma once
// The record form: the dialog in which the user finishes a defect record
// (or a test input record) and saves it, or leaves it. It is the program's
// DefectForm (defectintegration.h): InstallDefectRecordForm() makes it the
// one Submit Defect shows, unless another (a test's) is installed.
//
// Fields are edited in the order of their record type; list fields are
// shown, not edited; the tracker's problems with a refused save are shown
// at the top until the user mends them or leaves.
#include "platform/defects/defectintegration.h"

#include <QDialog>

class QLabel;

namespace defects {

class DefectRecordForm : public QDialog
{
    Q_OBJECT
public:
    DefectRecordForm(DefectEntity& record, const QString& action, const QString& problems, QWidget* parent = nullptr);

    // Writes the edits into the record; false with the problem shown when
    // the tracker refuses a value.
    bool Apply();
    // The editor of a field (for tests); null for list fields.
    QWidget* Editor(const QString& field) const { return m_editors.value(field); }

    void accept() override;

    // The DefectForm that shows this dialog modally.
    static bool Show(DefectEntity& record, const DefectSession& session, const QString& action, const QString& problems);

private:
    DefectEntity& m_record;
    QMap<QString, QWidget*> m_editors;
    QLabel* m_problems = nullptr;
};

// Makes the record form the program's form when none is installed.
void InstallDefectRecordForm();

} // namespace defects
