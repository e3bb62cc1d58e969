#pragma once

#include "platform/vex/vexserver.h"

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The two pickers of a trend's series (builds, iterations): the project's
// items in an Available list, the chosen ones in a Selected list, moved with
// ">", ">>", "<" and "<<". The chosen keys outlive the window: the caller
// presets them before showing it and reads them after OK. With the
// interactive flag off the fill puts the key of every item into the chosen
// keys without a window.
class CTrendPickerDlg : public QDialog {
    Q_OBJECT
public:
    // The control ids and texts of one picker.
    struct Layout {
        QString caption;
        QString assetType;
        QString availableLabel, selectedLabel;
        int availableId, selectedId;
        int addId, addAllId, removeId, removeAllId;
        int okId, cancelId;
        bool sorted;      // lists kept in name order
        bool withDate;    // a second column with the start date
        QSize sizeDu;     // dialog units
    };

    CTrendPickerDlg(const Layout& layout, vex::IVexServerPtr server, QWidget* parent);
    ~CTrendPickerDlg() override;

    int DoModal();
    // The project the picker lists (the form's, known once it opens).
    void SetServer(vex::IVexServerPtr server) { m_server = std::move(server); }

    // Fills the Available list (interactive) or the chosen keys (not).
    void Fill();

    QStringList m_arrChosenKeys;
    bool m_bInteractive = false;

    QTreeWidget* AvailableList() const { return m_available; }
    QTreeWidget* SelectedList() const { return m_selected; }
    QPushButton* Button(int id) const;

    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnRemoveAll();
    void OnOK();

protected:
    // The texts of one item's row.
    QStringList RowOf(const vex::IVexAssetPtr& asset) const;

private:
    void BuildControls();
    void OnInitDialog();
    QTreeWidgetItem* NewRow(const QStringList& texts, const QString& key) const;
    void MoveSelected(QTreeWidget* from, QTreeWidget* to);
    void MoveAll(QTreeWidget* from, QTreeWidget* to);
    static void MarkFirst(QTreeWidget* list);

    Layout m_layout;
    vex::IVexServerPtr m_server;
    QTreeWidget* m_available = nullptr;
    QTreeWidget* m_selected = nullptr;
};
