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
    doc.SetTitle(base + QStringLiteral(" - ") + DescribeMonitorViewKey(key));
    if (state)
        state->SetPendingViewKey(key);
}

constexpr quint32 kGridParamTag = 0x47505231; // "GPR1"

} // namespace

QString MonitorTitleBase(const QString& templateTitle)
{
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

void WriteMonitorGridParam(QDataStream& ar, const CGXGridParam& param)
{
    ar << kGridParamTag << param.m_standardFont << param.m_headerInterior << param.m_headerText << param.m_gridLines
       << qint32(param.m_nHeaderRows) << param.m_bReadOnly << param.m_layoutName;
}

std::unique_ptr<CGXGridParam> ReadMonitorGridParam(QDataStream& ar)
{
    quint32 tag = 0;
    ar >> tag;
    if (ar.status() != QDataStream::Ok || tag != kGridParamTag)
        return nullptr;
    auto param = std::make_unique<CGXGridParam>();
    qint32 headerRows = 0;
    ar >> param->m_standardFont >> param->m_headerInterior >> param->m_headerText >> param->m_gridLines >>
        headerRows >> param->m_bReadOnly >> param->m_layoutName;
    if (ar.status() != QDataStream::Ok || headerRows < 0)
        return nullptr;
    param->m_nHeaderRows = headerRows;
    return param;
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
            WriteMonitorGridParam(ar, *m_pParam);
        return;
    }
    qint8 present = 0;
    ar >> present;
    m_pParam = ar.status() == QDataStream::Ok && present ? ReadMonitorGridParam(ar) : nullptr;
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
    m_params.push_back(std::move(pParam));
    return m_params.back().get();
}
