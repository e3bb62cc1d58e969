// The full client's workspace tabs beyond the edition's "Results": the test
// plans browser ("Planning"), the suites browser ("Execution") and the
// report browser ("Analysis"), added after "Results" in this order.
#pragma once

// Registers the three tabs with the workspace bar (once per process).
void RegisterWorkspaceBrowserTabs();
