// The program's document templates. The shipped program registers exactly
// two: the test log (1218) and the read-only text file (1213), test log
// first. The test harness adds every template registered here with
// AfxRegisterHarnessTemplate.
#pragma once

#include <functional>
#include <vector>

class CDocTemplate;
class CMultiDocDelayLoadTemplate;

// Null until CreateDocTemplates ran, or when the template could not be made
// (the test-log template also while its classes are not built in).
extern CMultiDocDelayLoadTemplate* g_pLogTemplate;
extern CMultiDocDelayLoadTemplate* g_pTextTemplate;

// Makes the two templates, sets the two pointers and answers them in
// registration order; the caller hands them to its document manager.
std::vector<CDocTemplate*> CreateDocTemplates();
// Clears the two pointers (the application object's end: its document
// manager deletes the templates).
void ForgetDocTemplates();

// Templates of the full client that only the test harness registers. Call
// it before the harness's InitInstance (e.g. from a function that the
// harness main calls); each factory runs once, in registration order.
using DocTemplateFactory = std::function<CDocTemplate*()>;
void AfxRegisterHarnessTemplate(DocTemplateFactory factory);
std::vector<CDocTemplate*> CreateHarnessTemplates();
