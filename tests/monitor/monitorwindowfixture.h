// Monitor windows for tests: the application object with a private profile,
// a logged-in throw-away project, the main frame made the way start-up makes
// it, the run's records (through MonitorRun: AddTester, AddGroup), and
// templates of (document, frame, view) that open windows with a pending
// view key, as the monitor's openers do.
//
//   class MyTest : public montest::MonitorWindowTest {};
//   TEST_F(MyTest, Opens) {
//       for (int i = 0; i < 3; ++i) run->AddTester(7);
//       auto* t = AddTemplate<CMonitorUserDoc, CMonitorUserFrame, montest::CStandInView>("Virtual Testers");
//       auto* frame = OpenWindow<CMonitorUserFrame>(t, "Full");
//       ...
//   }
#pragma once

#include "tests/common/pumpuntil.h"
#include "tests/monitor/monitorfixture.h"
#include "app/mainframe.h"
#include "app/zandorapp.h"
#include "monitor/monitorchildframe.h"
#include "monitor/monitoruserframe.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"
#include "platform/win/document.h"
#include "platform/win/multidoctemplate.h"
#include "platform/win/view.h"
#include "platform/win/winapi.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace montest {

inline const QString kPassword = QStringLiteral("Monitor-test-1");

// A template whose documents are named as given (the monitor's document
// titles come from that name), without resources of its own.
class CMonitorTestTemplate : public CMultiDocTemplate {
public:
    CMonitorTestTemplate(UINT nID, const QString& docName, const CRuntimeClass* pDoc, const CRuntimeClass* pFrame,
                         const CRuntimeClass* pView)
        : CMultiDocTemplate(nID, pDoc, pFrame, pView)
    {
        m_strDocStrings = QStringLiteral("\n") + docName;
    }
};

// What the stand-in views and logging frames saw, in order ("view <key>"
// and "frame" as each window's destruction begins).
inline std::vector<QString>& DestroyLog()
{
    static std::vector<QString> log;
    return log;
}

// A plain view that stands in for a monitor view: notes the pending key when
// it is created, takes its frame's key (or the pending key when the frame
// holds none) on its initial update, records the rows it is asked to scroll
// to, and logs its destruction. It shows its key in black on white.
class CStandInView : public CView, public CMonitorRowScroller {
public:
    BOOL Create(CWnd* pParent, UINT nID, CCreateContext* pContext) override
    {
        if (CZandorApp* app = AfxGetZandorApp())
            m_strPendingAtCreate = app->m_pendingViewKey;
        return CView::Create(pParent, nID, pContext);
    }
    void OnInitialUpdate() override
    {
        auto* frame = dynamic_cast<CMonitorChildFrame*>(GetParentFrame());
        if (frame && !frame->GetViewKey().isEmpty())
            m_strKey = frame->GetViewKey();
        else if (CZandorApp* app = AfxGetZandorApp())
            m_strKey = app->GetMonitorViewKey();
        if (auto* label = qobject_cast<QLabel*>(GetWidget()))
            label->setText(m_strKey);
        ++m_nInitialUpdates;
        CView::OnInitialUpdate();
    }
    void ScrollToRow(int nRow) override { m_scrolledTo.push_back(nRow); }

    QString m_strPendingAtCreate;
    QString m_strKey;
    int m_nInitialUpdates = 0;
    std::vector<int> m_scrolledTo;

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override
    {
        auto* label = new QLabel(pParent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(pal);
        return label;
    }
    void OnDestroy() override
    {
        DestroyLog().push_back(QStringLiteral("view ") + m_strPendingAtCreate);
        CView::OnDestroy();
    }
};

// A view that takes the pending key as it is created, as views do that
// need their key before their first update.
class CKeyTakingView : public CStandInView {
public:
    BOOL Create(CWnd* pParent, UINT nID, CCreateContext* pContext) override
    {
        if (!CStandInView::Create(pParent, nID, pContext))
            return FALSE;
        if (CZandorApp* app = AfxGetZandorApp())
            m_strKey = app->GetMonitorViewKey();
        return TRUE;
    }
    void OnInitialUpdate() override
    {
        ++m_nInitialUpdates;
        CView::OnInitialUpdate();
    }
};

// A monitor frame class that logs when its own destruction begins.
template <class Frame>
class CLoggingFrame : public Frame {
protected:
    void OnDestroy() override
    {
        DestroyLog().push_back(QStringLiteral("frame"));
        Frame::OnDestroy();
    }
};

class MonitorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        ASSERT_TRUE(dir.isValid());
        projectPath = dir.filePath("Monitor.cwp");
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(projectPath, "Monitor"), "admin", kPassword);
        app = std::make_unique<CZandorApp>();
        app->SetProfilePath(ProfilePath());
        server = vex::CreateVexServer();
        server->Login(false, projectPath, "admin", kPassword, 1);
        app->m_spServer = server;
        frame = new CMainFrame;
        frame->SetProject(server);
        ASSERT_TRUE(frame->LoadFrame(CMainFrame::IDR_MAINFRAME));
        app->m_pMainWnd = frame;
        frame->GetWidget()->resize(1000, 700);
        frame->GetWidget()->show();
        run = std::make_unique<MonitorRun>(*app);
        DestroyLog().clear();
    }

    void TearDown() override
    {
        for (auto& t : templates)
            t->CloseAllDocuments(FALSE);
        if (app && app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        if (app)
            app->m_pMainWnd = nullptr;
        templates.clear();
        run.reset();
        if (app)
            app->m_spServer.reset();
        if (server)
            server->Logout();
        server.reset();
        app.reset();
    }

    // Closes an MDI child window as the user does: Close from its window
    // menu, chosen with the keyboard. True once the window is gone.
    static bool CloseByUser(CMDIChildWnd* pFrame)
    {
        QMdiSubWindow* sub = pFrame->GetSubWindow();
        const HWND h = pFrame->GetSafeHwnd();
        QMenu* menu = sub ? sub->systemMenu() : nullptr;
        if (!menu)
            return false;
        sub->showSystemMenu();
        if (!PumpUntil([&] { return menu->isVisible(); }))
            return false;
        QTest::keyClick(menu, Qt::Key_C);
        return PumpUntil([&] { return !IsWindow(h); });
    }

    QString ProfilePath() const { return dir.filePath("profile.ini"); }
    QMdiArea* MdiArea() const { return frame->GetMdiArea(); }
    void SetViewMask(quint32 mask) { app->SetMonitorViewMask(mask); }

    // A template of these classes whose documents are named docName.
    template <class Doc, class Frame, class View>
    CMultiDocTemplate* AddTemplate(const QString& docName, UINT nID = 2053)
    {
        templates.push_back(std::make_unique<CMonitorTestTemplate>(nID, docName, RUNTIME_CLASS(Doc),
                                                                   RUNTIME_CLASS(Frame), RUNTIME_CLASS(View)));
        return templates.back().get();
    }

    // Opens a new window of the template with the key pending, as the
    // monitor's openers do; the new document's first frame, or null.
    template <class Frame = CMonitorChildFrame>
    Frame* OpenWindow(CDocTemplate* pTemplate, const QString& key)
    {
        app->SetPendingViewKey(key);
        CDocument* doc = pTemplate->OpenDocumentFile(QString(), TRUE);
        if (!doc)
            return nullptr;
        CView* view = doc->GetFirstView();
        return view ? dynamic_cast<Frame*>(view->GetParentFrame()) : nullptr;
    }

    QTemporaryDir dir;
    QString projectPath;
    std::unique_ptr<CZandorApp> app;
    vex::IVexServerPtr server;
    CMainFrame* frame = nullptr;
    std::unique_ptr<MonitorRun> run;
    std::vector<std::unique_ptr<CMultiDocTemplate>> templates;
};

} // namespace montest
