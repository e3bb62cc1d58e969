#pragma once
// The find dialog of a log's events: what to look for. The asset editor
// keeps the answer per log for Find Next (CEventSearch).
#include "platform/vexui/eventsearch.h"
#include "platform/vexui/propertynames.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CEventFindDlg : public QDialog
{
    Q_OBJECT
public:
    // The property is typed and offered by its display name; a key typed as
    // it is stored is taken too.
    CEventFindDlg(const EventSearchCriteria& criteria, QWidget* parent = nullptr,
                  const CVexPropertyNames& names = CVexPropertyNames(nullptr));
    EventSearchCriteria Criteria() const;

    QLineEdit* TextEdit() const { return m_text; }
    QComboBox* ResultBox() const { return m_result; }
    QLineEdit* TypeEdit() const { return m_type; }
    QLineEdit* PropertyNameEdit() const { return m_propertyName; }
    QLineEdit* PropertyValueEdit() const { return m_propertyValue; }
    QCheckBox* MatchCaseBox() const { return m_matchCase; }

private:
    CVexPropertyNames m_names;
    QLineEdit* m_text;
    QLineEdit* m_type;
    QComboBox* m_result;
    QLineEdit* m_propertyName;
    QLineEdit* m_propertyValue;
    QCheckBox* m_matchCase;
};
