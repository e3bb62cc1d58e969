// The documents of the run-monitor windows. They hold only the grid
// parameters of their views (owned), are never saved and never ask to be;
// their titles come from the template's title and the window's view key:
//
//   "Groups1" + key "Agents*s_grp"   -> "Groups - Agents Group"
//   "Virtual Testers2" + "All Users" -> "Virtual Testers - All Users"
//   "State Histogram1"               -> "State Histogram" (takes no key)
//
// A document that takes the key hands it back as the pending key, so that
// its frame and view take it again.
#pragma once

#include "monitor/monitorgridview.h"
#include "platform/grid/gridparam.h"
#include "platform/win/document.h"

#include <QString>

#include <memory>
#include <vector>

class QDataStream;

// The template's title cut before its first decimal digit ("Groups1" ->
// "Groups").
QString MonitorTitleBase(const QString& templateTitle);
// Whether a document of that base title takes the view key into its title
// ("Virtual Testers" and "Groups").
bool MonitorTitleTakesKey(const QString& base);
// "Agents*s_grp" -> "Agents Group", "X*var" -> "Shared Variable: X",
// "X*syc" -> "Sync Point: X", "X*anything" -> "X", else the key itself.
QString DescribeMonitorViewKey(const QString& viewKey);

class CMonitorDoc : public CDocument, public CMonitorGridParamHolder {
public:
    CMonitorDoc();
    ~CMonitorDoc() override;

    BOOL OnNewDocument() override;
    BOOL SaveModified() override { return TRUE; }
    // Storing writes the grid parameters; loading reads them back (replacing
    // the ones held). A stream that holds none, or a damaged one, leaves the
    // document without parameters.
    virtual void Serialize(QDataStream& ar, BOOL bStoring);

    CGXGridParam* GetGridParam() const { return m_pParam.get(); }
    // Shared by the document's views: the one set of parameters.
    CGXGridParam* GetSharedGridParam() override { return m_pParam.get(); }
    // Takes the parameters over (the ones held before are deleted).
    CGXGridParam* KeepGridParam(std::unique_ptr<CGXGridParam> pParam) override;

private:
    std::unique_ptr<CGXGridParam> m_pParam;
};

class CMonitorUserDoc : public CDocument, public CMonitorGridParamHolder {
public:
    CMonitorUserDoc();
    ~CMonitorUserDoc() override;

    BOOL OnNewDocument() override;
    BOOL SaveModified() override { return TRUE; }
    virtual void Serialize(QDataStream&, BOOL) {}

    // Every view keeps parameters of its own: none are shared.
    CGXGridParam* GetSharedGridParam() override { return nullptr; }
    // Appends to the list (owned).
    CGXGridParam* KeepGridParam(std::unique_ptr<CGXGridParam> pParam) override;
    int GetGridParamCount() const { return int(m_params.size()); }
    void DeleteGridParams() { m_params.clear(); }

private:
    std::vector<std::unique_ptr<CGXGridParam>> m_params;
};
