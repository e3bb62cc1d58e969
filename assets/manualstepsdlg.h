// The steps of a manual test case in the manual test-step grid, read from
// and written to the test case's property "ManualSteps" (a JSON list of
// {"text", "note", "kind"}). OK writes them; a write the datastore refuses
// keeps the dialog open with what was typed and says why.
#pragma once

#include "assets/manualgrideditorwnd.h"
#include "platform/vex/vexserver.h"

#include <QDialog>

class QLabel;

class CManualStepsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kStepsProperty = "ManualSteps";

    CManualStepsDlg(vex::IVexAssetPtr testCase, QWidget* parent = nullptr);

    CManualGridEditorWnd* Grid() const { return m_pGrid; }
    QLabel* ErrorLabel() const { return m_pError; }

    // The stored steps of a test case (none when it has none, or when the
    // value cannot be read as steps), and their writing.
    static QList<ManualStep> ReadSteps(const vex::IVexAssetPtr& testCase);
    static void WriteSteps(const vex::IVexAssetPtr& testCase, const QList<ManualStep>& steps);

    void accept() override;

private:
    vex::IVexAssetPtr m_spCase;
    CManualGridEditorWnd* m_pGrid;
    QLabel* m_pError;
};
