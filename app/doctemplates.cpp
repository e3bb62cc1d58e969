/*
 * Makes the program's document templates and keeps the factories of those that the test harness
 * adds. CreateDocTemplates returns the same objects that the two global pointers name, so these
 * pointers own nothing and have to be cleared with ForgetDocTemplates once the templates are gone.
 * Harness factories are only stored at registration and run when CreateHarnessTemplates is called.
 */
#include "app/doctemplates.h"

#include "app/printabletextview.h"
#include "app/somedoc.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/multidocdelayloadtemplate.h"

// The test-log window's classes come from the log viewer; until they are
// built in, the program has no test-log template.
#if __has_include("logview/logdoc.h") && __has_include("logview/logchildwnd.h") && \
    __has_include("logview/logsummaryview.h")
#include "logview/logchildwnd.h"
#include "logview/logdoc.h"
#include "logview/logsummaryview.h"
#define CW_HAVE_LOG_TEMPLATE 1
#endif

CMultiDocDelayLoadTemplate* g_pLogTemplate = nullptr;
CMultiDocDelayLoadTemplate* g_pTextTemplate = nullptr;

std::vector<CDocTemplate*> CreateDocTemplates()
{
#ifdef CW_HAVE_LOG_TEMPLATE
    g_pLogTemplate = new CMultiDocDelayLoadTemplate(1218, RUNTIME_CLASS(CLogDoc), RUNTIME_CLASS(CLogChildWnd),
                                                    RUNTIME_CLASS(CLogSummaryView));
#endif
    g_pTextTemplate = new CMultiDocDelayLoadTemplate(1213, RUNTIME_CLASS(CSomeDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                     RUNTIME_CLASS(CPrintableTextView));
    std::vector<CDocTemplate*> out;
    // Still null when the log viewer's classes are not built in; the list then holds the text
    // template alone.
    if (g_pLogTemplate)
        out.push_back(g_pLogTemplate);
    if (g_pTextTemplate)
        out.push_back(g_pTextTemplate);
    return out;
}

void ForgetDocTemplates()
{
    g_pLogTemplate = nullptr;
    g_pTextTemplate = nullptr;
}

static std::vector<DocTemplateFactory>& HarnessFactories()
{
    // A static inside the function is built at first use, so a registration made during static
    // initialisation of another source file finds the list ready.
    static std::vector<DocTemplateFactory> factories;
    return factories;
}

void AfxRegisterHarnessTemplate(DocTemplateFactory factory) { HarnessFactories().push_back(std::move(factory)); }

std::vector<CDocTemplate*> CreateHarnessTemplates()
{
    // A factory may answer null; its template is then left out.
    std::vector<CDocTemplate*> out;
    for (const DocTemplateFactory& f : HarnessFactories())
        if (CDocTemplate* t = f())
            out.push_back(t);
    return out;
}
