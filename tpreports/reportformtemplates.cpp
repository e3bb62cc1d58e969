/*
 * Keeps one static record per report kind, pairing the view class a form has registered with the
 * template now alive for that kind. Constructing a template enters it in the record, and opening a
 * report reads both back from there, so the two may arrive in either order but must both be
 * present first. The record only points to the template and does not own it.
 */
#include "tpreports/reportformtemplates.h"

#include "tpreports/reportdefinitiondoc.h"
#include "tpreports/reportformframe.h"

#include "platform/win/multidoctemplate.h"

namespace {

struct KindTemplate {
    const CRuntimeClass* view = nullptr;
    CDocTemplate* tmpl = nullptr;
};

// Numbers outside 1 to 3 share slot 0, which keeps the index inside the array; the public
// functions test the range before they come here.
KindTemplate& Slot(int kind)
{
    static KindTemplate kinds[4];
    return kinds[kind >= 1 && kind <= 3 ? kind : 0];
}

// The template of one kind; the form view class is looked up when a window
// is made, so that it may be registered after the template.
class CReportFormTemplate : public CMultiDocTemplate {
public:
    CReportFormTemplate(int kind, UINT id, const CRuntimeClass* doc, const CRuntimeClass* frame)
        : CMultiDocTemplate(id, doc, frame, nullptr), m_kind(kind)
    {
        Slot(kind).tmpl = this;
    }
    ~CReportFormTemplate() override
    {
        // A newer template of the same kind may have taken the slot, and destroying the older one
        // must not clear that entry.
        if (Slot(m_kind).tmpl == this)
            Slot(m_kind).tmpl = nullptr;
    }
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override
    {
        // The base was constructed with a null view class, so this must be set before the base
        // makes the frame.
        m_pViewClass = ReportFormViewClass(m_kind);
        if (!m_pViewClass)
            return nullptr;
        return CMultiDocTemplate::CreateNewFrame(pDoc, pOther);
    }

private:
    int m_kind;
};

} // namespace

void SetReportFormViewClass(int kind, const CRuntimeClass* viewClass)
{
    if (kind >= 1 && kind <= 3)
        Slot(kind).view = viewClass;
}

const CRuntimeClass* ReportFormViewClass(int kind) { return kind >= 1 && kind <= 3 ? Slot(kind).view : nullptr; }

CDocTemplate* ReportFormTemplate(int kind) { return kind >= 1 && kind <= 3 ? Slot(kind).tmpl : nullptr; }

CDocument* OpenReportForm(int kind)
{
    CDocTemplate* tmpl = ReportFormTemplate(kind);
    if (!tmpl || !ReportFormViewClass(kind))
        return nullptr;
    return tmpl->OpenDocumentFile(QString());
}

CDocTemplate* CreateDistReportTemplate()
{
    return new CReportFormTemplate(1, 3001, RUNTIME_CLASS(CDistReportDoc), RUNTIME_CLASS(CReportFrame));
}

CDocTemplate* CreateResultDistributionTemplate()
{
    return new CReportFormTemplate(3, 3013, RUNTIME_CLASS(CResultDistributionDoc),
                                   RUNTIME_CLASS(CResultDistributionFrame));
}

CDocTemplate* CreateTestTrendTemplate()
{
    return new CReportFormTemplate(2, 3007, RUNTIME_CLASS(CTestTrendDoc), RUNTIME_CLASS(CTestTrendFrame));
}
