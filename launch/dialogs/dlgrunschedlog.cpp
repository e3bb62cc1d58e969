// The Run Suite dialog's log target: the build, log folder and log of the run.
#include "launch/dialogs/dlgrunsched.h"

int CDlgRunSched::ResolveBuildAndLogFolder() { return 0; }
int CDlgRunSched::LoadAutoNameCount() { return m_nAutoNameCounter = 1; }
void CDlgRunSched::MakeLogName() {}
void CDlgRunSched::OnTimer(UINT_PTR) {}
void CDlgRunSched::OnChangeLog() {}
int CDlgRunSched::PrepareLog() { return 0; }
void CDlgRunSched::StoreAutoNameCount() {}
