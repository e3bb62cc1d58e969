/*
 * Builds a document and its first frame, fills the document as a new untitled one (empty path) or
 * from a file, and only then updates and shows the frame. Null is returned when an earlier step
 * fails.
 */
#include "platform/win/multidoctemplate.h"

#include "platform/win/document.h"
#include "platform/win/framewnd.h"
#include "platform/win/waitcursor.h"

CDocument* CMultiDocTemplate::OpenDocumentFile(const QString& path, BOOL bMakeVisible)
{
    CDocument* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    // The document must not vanish while its first frame is built.
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
        // No frame was made to hold the document, so it is deleted here.
        delete doc;
        return nullptr;
    }
    if (path.isEmpty()) {
        QString name;
        GetDocString(name, docName);
        if (name.isEmpty())
            name = "Untitled";
        // The count rises before it is used, so the first default name is "Untitled1"; a failing
        // OnNewDocument does not give the number back.
        doc->SetTitle(QString("%1%2").arg(name).arg(++m_nUntitledCount));
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow();
            return nullptr;
        }
    } else {
        CWaitCursor wait;
        if (!doc->OnOpenDocument(path)) {
            frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(path);
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
