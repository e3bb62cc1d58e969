/*
 * Titles new monitor windows from the template title and view key, and owns the grid parameters
 * their views draw with. One kind of document keeps a single set that a later call replaces, while
 * the other gathers a set per view. The raw pointers handed out stay owned here, so a view must
 * not delete them.
 */
#include "monitor/monitordoc.h"

#include "monitor/monitorstate.h"
#include "platform/win/winapp.h"

#include <QDataStream>

namespace {

// Gives a new monitor document its title; the key it takes goes back to
// the application as the pending key.
void SetMonitorTitle(CDocument& doc)
{
    const QString base = MonitorTitleBase(doc.GetTitle());
    if (!MonitorTitleTakesKey(base)) {
        doc.SetTitle(base);
        return;
    }
    auto* state = dynamic_cast<CMonitorState*>(AfxGetApp());
    const QString key = state ? state->GetMonitorViewKey() : QString();
    // Without a monitor state the key is empty, and the title ends after the dash.
    doc.SetTitle(base + QStringLiteral(" - ") + DescribeMonitorViewKey(key));
    if (state)
        state->SetPendingViewKey(key);
}

} // namespace

QString MonitorTitleBase(const QString& templateTitle)
{
    // A title without digits is kept whole, and one that starts with a digit gives an empty base.
    for (qsizetype i = 0; i < templateTitle.size(); ++i)
        if (templateTitle[i] >= QLatin1Char('0') && templateTitle[i] <= QLatin1Char('9'))
            return templateTitle.left(i);
    return templateTitle;
}

bool MonitorTitleTakesKey(const QString& base)
{
    return base == QLatin1String("Virtual Testers") || base == QLatin1String("Groups");
}

QString DescribeMonitorViewKey(const QString& viewKey)
{
    const QString name = viewKey.section(QLatin1Char('*'), 0, 0);
    // The marked keys are tested before the bare asterisk below, which would match them too.
    if (viewKey.contains(QLatin1String("*s_grp")))
        return name + QStringLiteral(" Group");
    if (viewKey.contains(QLatin1String("*var")))
        return QStringLiteral("Shared Variable: ") + name;
    if (viewKey.contains(QLatin1String("*syc")))
        return QStringLiteral("Sync Point: ") + name;
    if (viewKey.contains(QLatin1Char('*')))
        return name;
    return viewKey;
}

CMonitorDoc::CMonitorDoc() = default;
CMonitorDoc::~CMonitorDoc() = default;

BOOL CMonitorDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetMonitorTitle(*this);
    m_pParam.reset();
    return TRUE;
}

void CMonitorDoc::Serialize(QDataStream& ar, BOOL bStoring)
{
    if (bStoring) {
        ar << qint8(m_pParam ? 1 : 0);
        if (m_pParam)
            m_pParam->Write(ar);
        return;
    }
    qint8 present = 0;
    ar >> present;
    // Dropped before the checks, so a failed load cannot leave the old parameters in place.
    m_pParam.reset();
    if (ar.status() != QDataStream::Ok || !present)
        return;
    // Read into a temporary, so half-read parameters never become the document's.
    auto param = std::make_unique<CGXGridParam>();
    if (param->Read(ar) && ar.status() == QDataStream::Ok)
        m_pParam = std::move(param);
}

CGXGridParam* CMonitorDoc::KeepGridParam(std::unique_ptr<CGXGridParam> pParam)
{
    m_pParam = std::move(pParam);
    return m_pParam.get();
}

CMonitorUserDoc::CMonitorUserDoc() = default;
CMonitorUserDoc::~CMonitorUserDoc() = default;

BOOL CMonitorUserDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetMonitorTitle(*this);
    m_params.clear();
    return TRUE;
}

CGXGridParam* CMonitorUserDoc::KeepGridParam(std::unique_ptr<CGXGridParam> pParam)
{
    if (!pParam)
        return nullptr;
    // Growing the list moves only the owning pointers, so addresses returned earlier stay valid
    // until the list is cleared.
    m_params.push_back(std::move(pParam));
    return m_params.back().get();
}
