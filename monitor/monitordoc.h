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

#include "platform/win/document.h"

#include <QString>

#include <vector>

class CGXGridParam;
class CMonitorState;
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

class CMonitorDoc : public CDocument {
public:
    CMonitorDoc();
    ~CMonitorDoc() override;

    BOOL OnNewDocument() override;
    BOOL SaveModified() override { return TRUE; }
    // Storing writes the grid parameters; loading reads them back (replacing
    // the ones held).
    virtual void Serialize(QDataStream& ar, BOOL bStoring);

    CGXGridParam* GetGridParam() const { return m_pParam; }
    // Takes ownership; deletes the parameters held before.
    void SetGridParam(CGXGridParam* pParam);

private:
    CGXGridParam* m_pParam = nullptr;
};

class CMonitorUserDoc : public CDocument {
public:
    CMonitorUserDoc();
    ~CMonitorUserDoc() override;

    BOOL OnNewDocument() override;
    BOOL SaveModified() override { return TRUE; }
    virtual void Serialize(QDataStream&, BOOL) {}

    const std::vector<CGXGridParam*>& GetGridParams() const { return m_params; }
    // Takes ownership.
    void AddGridParam(CGXGridParam* pParam);
    void DeleteGridParams();

private:
    std::vector<CGXGridParam*> m_params;
};

// Deletes and (de)serialises grid parameters, so that the documents need
// not know the grid layer's classes.
void DeleteMonitorGridParam(CGXGridParam* pParam);
void WriteMonitorGridParam(QDataStream& ar, const CGXGridParam* pParam);
CGXGridParam* ReadMonitorGridParam(QDataStream& ar);
