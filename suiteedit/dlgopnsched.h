#pragma once
// "Open Suite": picks an existing suite asset of the project from a query
// list with type-ahead in the name field, and makes sure that its file is
// a suite file of a version this program reads.

#include "platform/vex/vexasset.h"
#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QString>
#include <QStringList>

#include <vector>

class CAutoCompleteEdit;
class CVexQuery;
class QComboBox;
class QPushButton;

class CDlgOpnSched : public CDialog
{
  public:
    static constexpr UINT IDD = 20473;
    static constexpr int IDC_NAME = 1001, IDC_QUERY = 3027, IDC_NEW = 3, IDC_LIST = 8190;
    static constexpr int kMaxName = 40;
    // The query that lists every suite, offered first.
    static constexpr const char* kAllSuitesQuery = "All Suites";

    explicit CDlgOpnSched(CWnd* pParent = nullptr);
    ~CDlgOpnSched() override;

    // The caller may preset the suite; after OK it is the one chosen.
    vex::IVexAssetPtr m_spSuite;
    QString m_strName;

    CVexQuery* GetQueryList() const { return m_pQuery; }
    CAutoCompleteEdit* GetNameEdit() const { return m_pName; }
    QComboBox* GetQueryCombo() const { return m_pCombo; }

  protected:
    // The twin dialogs that pick a suite the same way show their own
    // caption, name label and list.
    QString m_strCaption = QStringLiteral("Open Suite");
    QString m_strNameLabel = QStringLiteral("&Suite name:");
    int m_nListId = IDC_LIST;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnChangeName();
    void OnSelChangeQuery();
    void OnNewQuery();
    void OnHelp();

  private:
    bool OnListEvent(int event, int index);
    void UseQuery(int comboIndex);
    vex::IVexAssetPtr QueryNamed(const QString& name) const;
    void UpdateOk();

    CVexQuery* m_pQuery = nullptr;
    CAutoCompleteEdit* m_pName = nullptr;
    QComboBox* m_pCombo = nullptr;
    QPushButton* m_pOk = nullptr;
    vex::IVexServerPtr m_spProject;
    vex::IVexAssetPtr m_spCurrentQuery;
    QString m_strQueryName;
    QStringList m_queryNames;
    bool m_bSettingName = false;

    DECLARE_MESSAGE_MAP()
};
