#pragma once
// Builds test assets in one go: test cases, one for each name typed (one a
// line), in a chosen test case folder of a test plan. The whole build is
// one change: a name the datastore refuses (a duplicate, a bad or too long
// name, a missing right) stops it and nothing of it is stored; the dialog
// then stays open with what was typed and reports the refusal.
#include "platform/vex/vexserver.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

class CTestAssetBuilderDlg : public QDialog
{
    Q_OBJECT
public:
    // How a refusal is told; the default puts it into the dialog's error line.
    using ErrorReporter = std::function<void(const vex::_com_error&)>;

    CTestAssetBuilderDlg(const QString& caption, const vex::IVexProjectPtr& project, QWidget* parent = nullptr);

    void SetErrorReporter(ErrorReporter reporter) { m_report = std::move(reporter); }
    QComboBox* Destination() const { return m_destination; }
    QPlainTextEdit* Names() const { return m_names; }
    QLabel* ErrorLabel() const { return m_error; }
    // Chooses the destination by key; false when it is not offered.
    bool SelectDestination(const QString& key);
    // The test cases the last successful build made, in order.
    const QList<vex::IVexAssetPtr>& Built() const { return m_built; }

    void accept() override;

private:
    void AddDestinations(const vex::IVexAssetPtr& parent, const QString& path);

    vex::IVexProjectPtr m_project;
    QComboBox* m_destination;
    QPlainTextEdit* m_names;
    QLabel* m_error;
    ErrorReporter m_report;
    QList<vex::IVexAssetPtr> m_built;
};
