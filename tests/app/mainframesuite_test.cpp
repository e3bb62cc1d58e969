// The Suite toolbar that follows suite windows: the heartbeat's WM_USER+40
// answer and the suite document checks behind the first and last window.
#include "mainframe_fixture.h"

#include "app/mainframethread.h"
#include "app/suiteviewtag.h"
#include "platform/win/createcontext.h"
#include "platform/win/doctemplate.h"
#include "platform/win/document.h"
#include "platform/win/mdichildwnd.h"
#include "platform/win/toolbar.h"
#include "platform/win/view.h"

#include <QMdiSubWindow>
#include <QToolBar>

using namespace frametest;

namespace {

class CSuiteTestView : public CView, public CSuiteViewTag {};
class CPlainTestView : public CView {};

class CSuiteTemplate : public CDocTemplate {
public:
    CSuiteTemplate() : CDocTemplate(1300, nullptr, nullptr, nullptr) {}
    CDocument* OpenDocumentFile(const QString&, BOOL) override
    {
        auto* doc = new CDocument;
        AddDocument(doc);
        return doc;
    }
};

class SuiteToolbarTest : public FrameTest {
protected:
    CMDIChildWnd* OpenChild(const CRuntimeClass* viewClass, CDocument* doc = nullptr)
    {
        CCreateContext ctx;
        ctx.m_pNewViewClass = viewClass;
        ctx.m_pCurrentDoc = doc;
        auto* child = new CMDIChildWnd;
        if (!child->LoadFrame(1213, WS_OVERLAPPEDWINDOW, frame, &ctx))
            return nullptr;
        child->ShowWindow(SW_SHOWNORMAL);
        frame->MDIActivate(child);
        return child;
    }
    bool SuiteShown() const
    {
        CToolBar* bar = frame->GetToolBar(CMainFrame::ID_BAR_SUITE);
        return bar->GetToolBar()->isVisibleTo(frame->GetWidget());
    }
};

} // namespace

TEST_F(SuiteToolbarTest, HeartbeatFollowsTheActiveSuiteWindow)
{
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(SW_SHOWNORMAL);
    CMDIChildWnd* suite = OpenChild(RUNTIME_CLASS(CSuiteTestView));
    ASSERT_TRUE(suite);
    frame->AutoShowSuiteToolbar();
    ASSERT_TRUE(SuiteShown());
    ASSERT_EQ(frame->GetSuiteToolbarAuto(), 1);

    // Minimising the suite window hides the bar at the next beat, restoring
    // it brings the bar back.
    suite->GetSubWindow()->showMinimized();
    frame->SendMessage(CMainFrameThread::WM_HEARTBEAT_TOOLBAR);
    EXPECT_FALSE(SuiteShown());
    suite->GetSubWindow()->showNormal();
    frame->SendMessage(CMainFrameThread::WM_HEARTBEAT_TOOLBAR);
    EXPECT_TRUE(SuiteShown());

    // Another kind of window active: hidden, and the flag stays.
    CMDIChildWnd* other = OpenChild(RUNTIME_CLASS(CPlainTestView));
    ASSERT_TRUE(other);
    frame->SendMessage(CMainFrameThread::WM_HEARTBEAT_TOOLBAR);
    EXPECT_FALSE(SuiteShown());
    EXPECT_EQ(frame->GetSuiteToolbarAuto(), 1);
    frame->MDIActivate(suite);
    frame->SendMessage(CMainFrameThread::WM_HEARTBEAT_TOOLBAR);
    EXPECT_TRUE(SuiteShown());

    // No active window: nothing changes.
    other->DestroyWindow();
    suite->DestroyWindow();
    frame->SendMessage(CMainFrameThread::WM_HEARTBEAT_TOOLBAR);
    EXPECT_TRUE(SuiteShown());
}

TEST_F(SuiteToolbarTest, OnlyTheFirstSuiteWindowShowsAndTheLastHides)
{
    ASSERT_TRUE(MakeFrame());
    frame->ShowWindow(SW_SHOWNORMAL);
    auto* suites = new CSuiteTemplate;
    app->GetDocManager()->AddDocTemplate(suites, TRUE);
    frame->m_pSuiteTemplate = suites;
    EXPECT_FALSE(frame->IsSuiteDocOpen());

    CDocument* first = suites->OpenDocumentFile(QString(), TRUE);
    CMDIChildWnd* w1 = OpenChild(RUNTIME_CLASS(CSuiteTestView), first);
    ASSERT_TRUE(w1);
    EXPECT_FALSE(frame->IsSuiteDocOpen()); // one document, one view
    frame->AutoShowSuiteToolbar();
    EXPECT_TRUE(SuiteShown());

    // A second suite: the checks say open; closing one of two keeps the bar.
    CDocument* second = suites->OpenDocumentFile(QString(), TRUE);
    CMDIChildWnd* w2 = OpenChild(RUNTIME_CLASS(CSuiteTestView), second);
    ASSERT_TRUE(w2);
    EXPECT_TRUE(frame->IsSuiteDocOpen());
    frame->OnSuiteDocClosing(w2->GetActiveView());
    EXPECT_TRUE(SuiteShown());
    EXPECT_EQ(frame->GetSuiteToolbarAuto(), 1);

    // The last one goes: hidden, flag cleared.
    w2->DestroyWindow(); // its document goes with its last view
    ASSERT_EQ(suites->GetDocuments().size(), 1u);
    frame->OnSuiteDocClosing(w1->GetActiveView());
    EXPECT_FALSE(SuiteShown());
    EXPECT_EQ(frame->GetSuiteToolbarAuto(), 0);
    w1->DestroyWindow();
}
