#pragma once
// The chooser of a stored listing report: the reports of one listing type
// (extended log data ones, or the others), by name. OK is enabled once one
// is chosen; a double click chooses it.
#include "platform/vex/vexlistingtype.h"

#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;

class CListingReportChooser : public QDialog {
    Q_OBJECT
public:
    CListingReportChooser(const vex::CListingType& type, const QList<vex::IVexAssetPtr>& reports, bool extended,
                          QWidget* parent = nullptr);

    int DoModal() { return exec(); }
    // The chosen report's name; empty when none was chosen.
    QString ChosenName() const { return m_strChosen; }

    QListWidget* ReportList() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void accept() override;

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_strChosen;
};
