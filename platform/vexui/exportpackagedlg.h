#pragma once
// The export package dialog: where to write the test asset parcel of the
// chosen assets. OK writes the parcel (CParcelWriter); a failure keeps the
// dialog open with the reason.
#include "platform/vex/vexserver.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;

class CExportPackageDlg : public QDialog
{
    Q_OBJECT
public:
    CExportPackageDlg(vex::IVexProjectPtr project, QString typeName, QStringList keys, QString filterKey,
                      QWidget* parent = nullptr);
    QLineEdit* PathEdit() const { return m_path; }
    QLabel* ErrorLabel() const { return m_error; }
    qint64 Records() const { return m_records; }

    void accept() override;

private:
    vex::IVexProjectPtr m_project;
    QString m_type;
    QStringList m_keys;
    QString m_filterKey;
    QLineEdit* m_path;
    QLabel* m_error;
    qint64 m_records = 0;
};
