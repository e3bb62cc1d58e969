#pragma once
// The drill-down of the test-planning reports in the full client: the test
// cases behind a count shown in the test-planning windows' test-case list
// (CTestCasesListDlg), with their properties a button away.

// Makes the reports' drill-downs use the test-case list.
void UseTestCaseListForReports();
