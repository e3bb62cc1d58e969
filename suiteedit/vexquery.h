#pragma once
// The query list: the assets of one type that a saved query selects, shown
// as a list the user picks one or several of. Its calls are those the pick
// dialogs make in a fixed order during their set-up (project, type and
// filter, query, selection mode, then Refresh); its events (right-button
// request, activation, selection changed, list filled) reach the owner
// through SetEventHandler by event number, the item index as argument.

#include "platform/vex/vexasset.h"
#include "platform/vex/vexserver.h"
#include "platform/win/wnd.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QListWidget;
class QWidget;

class CVexQuery : public CWnd
{
  public:
    // Event numbers of the control.
    enum Event { EventRightButton = 2, EventActivate = 3, EventSelChange = 4, EventFilled = 6 };
    // What an event handler gets: the event, the item index (-1 for none).
    using EventHandler = std::function<bool(int event, int index)>;

    CVexQuery();
    ~CVexQuery() override;

    // Makes the list widget inside parent and attaches this wrapper to it.
    QWidget* Create(QWidget* parent);
    QListWidget* GetList() const { return m_list; }
    void SetEventHandler(EventHandler handler) { m_handler = std::move(handler); }

    long SetProject(const vex::IVexServerPtr& project);
    void Method2(const QString& text);
    long SetItemSelected(long index, bool select);
    void Refresh();
    short SetQuery(const vex::IVexAssetPtr& query);
    QString GetItemName(long index) const;
    QString GetItemUID(long index) const;
    long GetNextSelectedItem(long index) const;
    long GetFirstSelectedItem() const;
    long GetSelectedCount() const;
    // 1: one item at a time; 2: several.
    void SetSelectionMode(short mode);
    void Method18(long value);
    void SetAssetType(const QString& type, long filter);
    void Method23(long value);
    // The item whose name begins with text (case aside), the exact match
    // first; negative when none.
    long FindItem(const QString& text) const;

    // Narrows the list to the assets whose property equals value (an empty
    // property name lifts the condition); applied at the next Refresh.
    void SetCondition(const QString& property, const QVariant& value);

    // Whether an asset passes the query's conditions (all must hold).
    static bool Matches(const vex::IVexAssetPtr& asset, const vex::IVexAssetPtr& query);

  private:
    struct Row {
        QString name;
        QString key;
    };
    bool Fire(int event, int index);
    std::vector<long> SelectedRows() const;

    QListWidget* m_list = nullptr;
    vex::IVexServerPtr m_project;
    vex::IVexAssetPtr m_query;
    QString m_assetType;
    long m_filter = 0;
    std::vector<Row> m_rows;
    EventHandler m_handler;
    bool m_filling = false;
    QString m_conditionProperty;
    QVariant m_conditionValue;
};

class CAutoCompleteEdit;
class QComboBox;

// The saved queries of the project on the asset type, by name, after the
// query that lists them all (allName).
QStringList SavedQueryNames(const vex::IVexServerPtr& project, const QString& assetType, const QString& allName);
// The saved query of that name; null for allName or none.
vex::IVexAssetPtr SavedQueryNamed(const vex::IVexServerPtr& project, const QString& name, const QString& allName);
// The name rule of the pick dialogs: the list entry the typed text names is
// selected (the exact name, or with completion on one that begins with it:
// the edit then shows the whole name with the completed tail selected).
// The index selected, or -1.
long CompleteFromList(CAutoCompleteEdit* edit, CVexQuery* list);
// "New...": a new saved query on the asset type through the query editor;
// once saved, its name is appended to names and to the combo, which then
// selects it. Server errors are shown.
void AddNewSavedQuery(QWidget* parent, const vex::IVexServerPtr& project, const QString& assetType,
                      QStringList& names, QComboBox* combo);
