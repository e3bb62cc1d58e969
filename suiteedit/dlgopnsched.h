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
class QGridLayout;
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
    // The twin dialogs that pick an asset the same way show their own
    // caption, name label, name and list ids, asset type, the query that
    // lists every asset of the type and the profile value that remembers
    // the query last used.
    QString m_strCaption = QStringLiteral("Open Suite");
    QString m_strNameLabel = QStringLiteral("&Suite name:");
    int m_nNameId = IDC_NAME;
    int m_nListId = IDC_LIST;
    QString m_strAssetType = QStringLiteral("Suite");
    QString m_strAllQuery = QString::fromLatin1(kAllSuitesQuery);
    QString m_strLastQueryKey = QStringLiteral("Last Schedule Query");

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnChangeName();
    void OnSelChangeQuery();
    void OnNewQuery();
    void OnHelp();

    // Rows of a twin's own fields, laid out below the name; returns the
    // next free row.
    virtual int AddOwnFields(QGridLayout* grid, int row);
    // Whether OK may be pressed now.
    virtual bool CanAccept() const;
    void UpdateOk();
    // The name typed, without surrounding blanks.
    QString TypedName() const;
    // Remembers the query in use for the next time.
    void RememberQuery() const;

  private:
    bool OnListEvent(int event, int index);
    void UseQuery(int comboIndex);
    vex::IVexAssetPtr QueryNamed(const QString& name) const;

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
