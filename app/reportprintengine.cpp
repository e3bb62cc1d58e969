#include "app/reportprintengine.h"

#include "app/programlibrary.h"

const char* const CReportPrintEngine::kEntryPoints[20] = {
    "PEOpenEngine",         "PECloseEngine",         "PEPrintReport",           "PEOpenPrintJob",
    "PEGetNParameterFields", "PEGetNthParameterField", "PEAddParameterCurrentValue", "PEEnableEvent",
    "PESetEventCallback",   "PESetDialogParentWindow", "PEEnableProgressDialog",  "PEOutputToWindow",
    "PEStartPrintJob",      "PEZoomPreviewWindow",   "PEGetWindowHandle",       "PEClosePrintJob",
    "PECheckNthTableDifferences", "PEGetReportVersion", "PEGetNthTableLogOnInfo", "PESetNthTableLogOnInfo"};

bool CReportPrintEngine::Load() { return Bind(CProgramLibrary::Load("crpe32")); }

bool CReportPrintEngine::Bind(std::unique_ptr<QLibrary> lib)
{
    m_bound = false;
    m_version = 0;
    m_lib = std::move(lib);
    if (!m_lib)
        return false;
    using GetVersion = short (*)(short);
    auto getVersion = reinterpret_cast<GetVersion>(m_lib->resolve("PEGetVersion"));
    if (!getVersion)
        return false;
    const short v = getVersion(200); // the engine's own version
    m_version = v / 256;
    // 8.0 itself is too old.
    if (static_cast<unsigned short>(v) <= 0x0800)
        return false;
    m_bound = true;
    for (int i = 0; i < 20; ++i)
        m_entries[i] = reinterpret_cast<void*>(m_lib->resolve(kEntryPoints[i]));
    return true;
}

void CReportPrintEngine::Close()
{
    if (m_bound && m_entries[1]) {
        using CloseEngine = void (*)();
        reinterpret_cast<CloseEngine>(m_entries[1])();
    }
    m_bound = false;
    if (m_lib)
        m_lib->unload();
    m_lib.reset();
}
