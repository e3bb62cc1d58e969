#pragma once
// The defect tracker program's window: the records of one defect database,
// found by a field's value or a text they contain, opened in the record
// form to read or change (a refused save shows the form again with the
// store's problems and what was typed), and new defects.

#include "platform/defects/defectsession.h"

#include "platform/win/windowstate.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

class CDefectTrackerWindow : public CStatefulMainWindow
{
public:
    explicit CDefectTrackerWindow(QWidget* parent = nullptr);
    ~CDefectTrackerWindow() override;

    // Logs on to the defect database associated with the project server is
    // logged in to; a failure is shown (and answered false). expectedDatabase,
    // when given, must be the project's.
    bool LogOn(const vex::IVexServerPtr& server, const QString& expectedDatabase = {});
    // Works on an open session (tests).
    void SetSession(defects::DefectSessionPtr session);
    const defects::DefectSessionPtr& Session() const { return m_session; }

    // The commands.
    void OnLogOn();
    void OnFind();
    void OnNewDefect();
    void OnOpenSelected();

    // The display names of the rows shown, in order.
    QStringList ShownRecords() const;

private:
    void UpdateFields();
    void ShowStatus();
    // Shows the record in the record form (defects::DefectRecordForm) until
    // it is saved or left; the list is read again after a save.
    void OpenRecord(const defects::DefectEntityPtr& record, const char* action);
    bool Run(const std::function<void()>& work);

    vex::IVexServerPtr m_server;
    defects::DefectSessionPtr m_session;
    QComboBox* m_type = nullptr;
    QComboBox* m_field = nullptr;
    QLineEdit* m_value = nullptr;
    QLineEdit* m_contains = nullptr;
    QTableWidget* m_results = nullptr;
    QLabel* m_status = nullptr;
    QList<QAction*> m_sessionCommands;
};
