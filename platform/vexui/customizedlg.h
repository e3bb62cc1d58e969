#pragma once
// Customises an asset type: the custom properties every asset of the type
// shows, each with its name, kind (text, number or list of choices),
// default and, for a list, its choices (one a line). Editable with the
// customise right on the type; OK stores the whole list in one change and
// Cancel stores nothing. A refused store keeps the dialog open and says why.
#include "platform/vex/vexserver.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class CCustomizeDlg : public QDialog
{
    Q_OBJECT
public:
    enum Column { NameColumn = 0, KindColumn = 1, DefaultColumn = 2, ChoicesColumn = 3 };

    CCustomizeDlg(const QString& caption, const QString& typeName, const vex::IVexProjectPtr& project,
                  QWidget* parent = nullptr);

    bool IsEditable() const { return m_editable; }
    QTableWidget* Table() const { return m_table; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* RemoveButton() const { return m_remove; }
    QLabel* ErrorLabel() const { return m_error; }
    // The definitions as the table holds them now.
    QList<vex::PropertyDefinition> Definitions() const;
    // Appends a row for a new definition and starts editing its name.
    void AddRow(const vex::PropertyDefinition& definition = {});

    void accept() override;

    static QString KindText(int kind);

private:
    void RemoveRow();

    QString m_type;
    vex::IVexProjectPtr m_project;
    bool m_editable = false;
    QTableWidget* m_table;
    QPushButton* m_add;
    QPushButton* m_remove;
    QLabel* m_error;
};
