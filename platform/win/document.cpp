/*
 * Ties a document's life to its views and frames. When the last view leaves, OnChangedViewList
 * starts OnCloseDocument, which destroys the frames, and their views leave the list in turn;
 * m_bClosing breaks that circle. OnCloseDocument does not ask about unsaved changes, so callers
 * have to run SaveModified or CanCloseFrame first. An auto-deleting document is gone once
 * OnCloseDocument returns, whoever started it.
 */
#include "platform/win/document.h"

#include "platform/win/doctemplate.h"
#include "platform/win/framewnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/view.h"

#include <QFileInfo>

#include <algorithm>

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Cleared directly, since RemoveView would notify and could start a close inside the
    // destructor.
    for (CView* v : m_viewList)
        v->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const QString& title)
{
    m_strTitle = title;
    for (CView* v : m_viewList)
        if (CFrameWnd* f = v->GetParentFrame())
            f->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(const QString& path, BOOL)
{
    m_strPathName = path;
    // Only an untitled document takes its file name: "/a/b.txt" gives "b.txt", and a later path
    // leaves that title alone.
    if (m_strTitle.isEmpty())
        SetTitle(QFileInfo(path).fileName());
}

void CDocument::AddView(CView* pView)
{
    if (std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    // Cleared before the notification, which may delete this document.
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.empty() && m_bAutoDelete && !m_bClosing)
        OnCloseDocument();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A copy, since an update may add or remove views.
    for (CView* v : std::vector<CView*>(m_viewList))
        if (v != pSender)
            v->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    // Comes after DeleteContents, so that an override which marks the document modified does not
    // leave it so.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const QString&)
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const QString&)
{
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::DoFileSave() { return OnSaveDocument(m_strPathName); }

void CDocument::OnCloseDocument()
{
    if (m_bClosing)
        return;
    // The frames go first; their views leave the list without re-entering here.
    const BOOL autoDelete = m_bAutoDelete;
    m_bClosing = TRUE;
    // The search starts over after each frame, because its views have left m_viewList and
    // iterators into the list no longer hold.
    for (;;) {
        CFrameWnd* frame = nullptr;
        for (CView* v : m_viewList)
            if ((frame = v->GetParentFrame()))
                break;
        if (!frame)
            break;
        frame->DestroyWindow();
    }
    // Called before the delete: from ~CDocument a virtual call would no longer reach an override.
    DeleteContents();
    if (autoDelete)
        delete this;
    else
        m_bClosing = FALSE;
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    QString name = m_strTitle.isEmpty() ? QFileInfo(m_strPathName).fileName() : m_strTitle;
    switch (AfxMessageBox(QString("Save changes to %1?").arg(name), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A failed save answers FALSE too, and so stops the close just as Cancel does.
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    // Closing one of several frames never asks.
    int frames = 0;
    for (CView* v : m_viewList)
        if (v->GetParentFrame() && v->GetParentFrame() != pFrame)
            ++frames;
    // With frames A and B, closing A counts B's views and passes; closing B then counts 0 and
    // asks.
    return frames > 0 ? TRUE : SaveModified();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}
