#pragma once
// Asks for the name of a new asset (a build, a log folder, a log). The name
// is checked as the datastore checks it; a name the datastore refuses keeps
// the dialog open with the reason, so nothing typed is lost.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class CAssetNameDlg : public QDialog
{
    Q_OBJECT
public:
    // create(name) stores the asset and throws _com_error when refused.
    CAssetNameDlg(const QString& caption, const QString& label, const QString& initial,
                  std::function<void(const QString&)> create, QWidget* parent = nullptr);
    QString Name() const;
    QLineEdit* NameEdit() const { return m_edit; }
    QLabel* ErrorLabel() const { return m_error; }

    // Characters an asset name may not hold.
    static bool IsValidName(const QString& name);

    void accept() override;

private:
    QLineEdit* m_edit;
    QLabel* m_error;
    QPushButton* m_ok;
    std::function<void(const QString&)> m_create;
};
