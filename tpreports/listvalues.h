#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"

#include <QStringList>

class QListWidget;

// The "List Values" dialog (3003): picks the values of one test-case field
// for a distribution report, from an Available list into a Selected list.
// A form keeps one object for its lifetime; the chosen values of both
// targets ("Distribute Over" and "Stack") stay in it between showings.
// With interactive off, CollectValues puts every value of the field into
// the chosen list of the current target without showing anything.
class ListValues : public CDialog {
public:
    static constexpr UINT IDD = 3003;
    static constexpr int IDC_AVAILABLE = 1024;
    static constexpr int IDC_SELECTED = 1025;
    static constexpr int IDC_ADD = 10022;
    static constexpr int IDC_ADD_ALL = 1010;
    static constexpr int IDC_REMOVE = 10023;
    static constexpr int IDC_REMOVE_ALL = 1009;
    static constexpr int IDC_OK = 10116;
    static constexpr int IDC_CANCEL = 10117;

    // Where the values come from; the default reads the application's
    // datastore connection.
    class Source {
    public:
        struct Entry {
            QString text;
            QString key;
        };
        virtual ~Source() = default;
        // Configurations and iterations (name, UID) in the project's order.
        virtual QList<Entry> Assets(const QString& type) = 0;
        // The name of the asset with that key and type; empty when the store
        // does not have it.
        virtual QString NameOf(const QString& type, const QString& key) = 0;
        virtual QStringList UserNames() = 0;
        // The custom field's allowed values, in order.
        virtual QStringList AllowedValues(const QString& field) = 0;
        // The "Custom3" value of every test case (configured ones read the
        // configured test case's value), one per test case.
        virtual QStringList CaseValues(const QString& field) = 0;
    };

    explicit ListValues(CWnd* pParent = nullptr);
    ~ListValues() override;

    // Field names: "Configuration", "Iteration", "Created By", "Owner",
    // "Custom1", "Custom2", "Custom3", "Implementation Types".
    QString m_strFieldName;
    // "Distribute Over" or "Stack".
    QString m_strTarget;
    QString m_strCaptionField;
    bool m_bInteractive = false;
    // The custom field whose allowed values "Custom1" and "Custom2" list
    // (its name; empty: the field name).
    QString m_strCustomField;
    QStringList m_distributeOverValues;
    QStringList m_stackValues;

    // The chosen list of the current target.
    QStringList& ChosenValues();

    // Fills by field name: the Available list (interactive) or the chosen
    // list of the target. A datastore error ends the collecting; what was
    // added stays.
    void CollectValues();

    // A source for this object (null: the application's datastore).
    void SetSource(std::shared_ptr<Source> source) { m_source = std::move(source); }
    static std::shared_ptr<Source> DatastoreSource(vex::IVexServerPtr server);

    QListWidget* AvailableList() const { return m_pAvailable; }
    QListWidget* SelectedList() const { return m_pSelected; }

    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnRemoveAll();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    Source& Values();
    void AddValue(const QString& text, const QString& key);
    void Preselect();
    static void SelectFirst(QListWidget* list);

    std::shared_ptr<Source> m_source;
    QListWidget* m_pAvailable = nullptr;
    QListWidget* m_pSelected = nullptr;

    DECLARE_MESSAGE_MAP()
};
