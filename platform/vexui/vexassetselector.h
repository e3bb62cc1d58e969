#pragma once
// The datastore's asset selector: lets the user pick assets. Every dialog
// answers 1 on OK and 0 when cancelled; then the picked objects are read.
//
//   Log selection (File > Open Test Log):
//     SetCaption("Open Test Log"); SetParent(frame); SetOption(0);
//     if (RunLogSelection(project) == 1) log = SelectedLog();
//   Log filter selector (Set Test Log Filter):
//     SetFirstSetting(currentFilterName); SetOwner(frame);
//     ShowLogFilterSelector(project); FilterName(), FilterKey()
//     ("(None)" picks no filter: both empty; Cancel leaves the filter named
//     by the first setting)
//   Selection dialog (Open Test Plan, Select Iteration ...):
//     SetCaption(...); SetParent(...); SetAssetType("TestPlan");
//     SetMultipleSelection(false); if (Show(project) == 1) Item(1)->Key()
//   Log location (Create Log > Change...): the build, log folder and name
//   of a log that is to be made; none of them needs to exist yet:
//     SetCaption("Change Log Information"); SetParent(dlg);
//     SetLogNames(build, folder, log); SetLogOptions(0, 0);
//     if (ShowLogLocation(project) == 1) BuildName(), LogFolderName(), LogName()
//   Computers and computer lists ("Select Computers", option value 4):
//     SetCaption("Select Computers"); SetBooleanOptions(true, true, true, true);
//     SetOption(4); SetPreselection(computerNames, listNames);
//     if (ShowComputerSelection(project) == 1) ChosenComputers(), ChosenComputerLists()
#include "platform/vex/vexserver.h"

#include <QList>
#include <QStringList>

#include <array>
#include <QString>

class QWidget;

class CVexAssetSelector
{
public:
    void SetCaption(const QString& caption) { m_caption = caption; }
    void SetParent(QWidget* parent) { m_parent = parent; }
    void SetOwner(QWidget* owner) { m_parent = owner; }
    void SetOption(int option) { m_option = option; }
    void SetAssetType(const QString& typeName) { m_type = typeName; }
    void SetMultipleSelection(bool multiple) { m_multiple = multiple; }
    void SetFirstSetting(const QString& setting) { m_firstSetting = setting; }
    // The four switches callers set before a computer selection; kept, and
    // not read by this selector.
    void SetBooleanOptions(bool a, bool b, bool c, bool d) { m_switches = {a, b, c, d}; }
    void SetPreselection(const QStringList& computers, const QStringList& computerLists)
    {
        m_preComputers = computers;
        m_preLists = computerLists;
    }

    long RunLogSelection(const vex::IVexProjectPtr& project);
    vex::IVexLogPtr SelectedLog() const { return m_log; }

    long ShowLogFilterSelector(const vex::IVexProjectPtr& project);
    QString FilterName() const { return m_filterName; }
    QString FilterKey() const { return m_filterKey; }

    void SetLogNames(const QString& build, const QString& folder, const QString& log)
    {
        m_build = build;
        m_folder = folder;
        m_logName = log;
    }
    // The two options callers set before the log location; kept, not read.
    void SetLogOptions(int a, int b) { m_logOptions = {a, b}; }
    long ShowLogLocation(const vex::IVexProjectPtr& project);
    QString BuildName() const { return m_build; }
    QString LogFolderName() const { return m_folder; }
    QString LogName() const { return m_logName; }

    long Show(const vex::IVexProjectPtr& project);
    long Count() const { return m_picked.size(); }
    // Item i, 1 <= i <= Count(); throws _com_error 8 otherwise.
    vex::IVexAssetPtr Item(long i) const;

    // Option value 4: computers and computer lists. Other option values
    // offer nothing and answer 0.
    long ShowComputerSelection(const vex::IVexProjectPtr& project);
    const QList<vex::IVexAssetPtr>& ChosenComputers() const { return m_chosenComputers; }
    const QList<vex::IVexAssetPtr>& ChosenComputerLists() const { return m_chosenLists; }

    // Test cases, configured test cases and test-case folders of the test
    // plans, several at once (CTestCaseSelectDlg): 1 when something was
    // picked; then the three lists hold the keys of each kind.
    long ShowTestCaseSelection(const vex::IVexProjectPtr& project);
    long SelectionCount() const { return m_caseKeys.size() + m_ccaseKeys.size() + m_folderKeys.size(); }
    const QStringList& TestCaseKeys() const { return m_caseKeys; }
    const QStringList& ConfiguredTestCaseKeys() const { return m_ccaseKeys; }
    const QStringList& TestCaseFolderKeys() const { return m_folderKeys; }

private:
    QString m_caption;
    QWidget* m_parent = nullptr;
    int m_option = 0;
    QString m_type;
    bool m_multiple = false;
    QString m_firstSetting;
    vex::IVexLogPtr m_log;
    QString m_filterName;
    QString m_filterKey;
    QList<vex::IVexAssetPtr> m_picked;
    QString m_build;
    QString m_folder;
    QString m_logName;
    std::array<int, 2> m_logOptions{};
    std::array<bool, 4> m_switches{};
    QStringList m_preComputers;
    QStringList m_preLists;
    QList<vex::IVexAssetPtr> m_chosenComputers;
    QList<vex::IVexAssetPtr> m_chosenLists;
    QStringList m_caseKeys;
    QStringList m_ccaseKeys;
    QStringList m_folderKeys;
};
