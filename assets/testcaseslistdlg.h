// The test-case list dialog (3027): the test cases or test inputs behind
// one value of a test-planning report, with Properties on a line. The
// report window fills the members and shows it modally.
#pragma once

#include "platform/vex/vexserver.h"
#include "platform/win/dialog.h"
#include "platform/win/messagemap.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// What a report hands the dialog for one value: its members (each a test
// case when it has a key, else a test input with its identifier and source
// name) and, for mode 2, groups of names to leave out. Reading a member
// may fail like any datastore call.
class IVexListResult {
public:
    struct Member {
        QString name;
        QString caseKey;       // a test case's key; empty for a test input
        QString inputId;       // a test input's identifier
        QString inputSource;   // the name of its test-input source
    };
    virtual ~IVexListResult() = default;
    virtual long Count() const = 0;
    // Member i, 1 <= i <= Count().
    virtual Member Item(long i) const = 0;
    // The second list: groups of element names.
    virtual std::vector<QStringList> ExcludedGroups() const { return {}; }
};
using IVexListResultPtr = std::shared_ptr<IVexListResult>;

class CTestCasesListDlg : public CDialog {
public:
    static constexpr UINT IDD = 3027;
    static constexpr int IDC_LIST = 10131, IDC_PROPERTIES = 10132;
    static constexpr UINT IDS_CASE_LIST = 50118, IDS_INPUT_LIST = 50119, IDS_NO_DATA = 1442;
    enum Mode { ModeExclude = 2, ModeLimit = 6 };

    explicit CTestCasesListDlg(CWnd* pParent = nullptr);
    ~CTestCasesListDlg() override;

    IVexListResultPtr m_pResult;
    int m_nMode = 0;
    int m_nLimit = 0;
    QString m_strItemType;
    // The project behind the lines; the application's when not set.
    vex::IVexProjectPtr m_pProject;

    struct Row {
        QString text;
        QString caseKey;
        QString inputId;
        QString inputSource;
        QString rowType;   // "Case" or "TestInput"
    };
    const std::vector<Row>& Rows() const { return m_rows; }

    void OnProperties();
    void OnDblclkList();

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;

private:
    vex::IVexProjectPtr Project() const;
    void AddRow(Row row);

    std::vector<Row> m_rows;

    DECLARE_MESSAGE_MAP()
};
