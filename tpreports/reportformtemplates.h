#pragma once
// The document templates of the report definition forms (registered by the
// full client only): per kind the document, the frame and the form view.
// The form views register their class; a kind without one opens nothing.

#include "platform/win/object.h"

class CDocTemplate;
class CDocument;

// The form view class of a kind (1 distribution, 2 trend, 3 results
// distribution); a later call replaces an earlier one.
void SetReportFormViewClass(int kind, const CRuntimeClass* viewClass);
const CRuntimeClass* ReportFormViewClass(int kind);

// The template of a kind while the full client has it; null otherwise.
CDocTemplate* ReportFormTemplate(int kind);
// Opens the kind's new document (the application's open flag of the kind
// says whether it shows a stored definition); null when there is no
// template or view, or the window could not be made.
CDocument* OpenReportForm(int kind);

CDocTemplate* CreateDistReportTemplate();
CDocTemplate* CreateResultDistributionTemplate();
CDocTemplate* CreateTestTrendTemplate();
