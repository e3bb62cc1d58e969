// The test harness's application object started as the program starts it,
// logged in to a fresh demo project, with a private profile.
#pragma once

#include "tests/common/pumpuntil.h"
#include "app/mainframe.h"
#include "harness/harnessapp.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexdemo.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/vex/vexserver.h"
#include "suite/demosuite.h"
#include "tests/platform/vex/testproject.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

class HarnessTest : public ::testing::Test {
protected:
    static inline const QString kPassword = QStringLiteral("Harness-test-1");

    void SetUp() override
    {
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        ASSERT_TRUE(m_dir.isValid());
        m_project = CreateProject();
        if (m_project.isEmpty())
            return;
        m_server = vex::CreateVexServer();
        m_server->Login(false, m_project, QStringLiteral("admin"), kPassword, 1);
        vex::VexDemoOptions demo;
        demo.writeSuiteFile = [](const QString& name, const QString& path) { return demosuite::WriteFile(name, path); };
        DemoOptions(demo);
        vex::VexDemo::Fill(m_server, demo);
        m_app = std::make_unique<CHarnessApp>();
        m_app->SetProfilePath(m_dir.filePath(QStringLiteral("profile.ini")));
        m_app->m_argv = {"/user", "admin", "/password", kPassword, "/project", m_project};
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        Main()->activateWindow();
        QApplication::processEvents();
    }

    // What the demo project holds beyond the default (a test may add the load-test run).
    virtual void DemoOptions(vex::VexDemoOptions&) {}

    // The project file the test runs on, with the user admin (kPassword);
    // empty skips the test. A SQLite project by default.
    virtual QString CreateProject()
    {
        const QString path = m_dir.filePath(QStringLiteral("Shop.cwp"));
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(path, QStringLiteral("Shop")),
                                     QStringLiteral("admin"), kPassword);
        return path;
    }

    // Ends the program's session and logs it in again as user.
    void StartAs(const QString& user, const QString& password)
    {
        if (m_app) {
            if (m_app->m_pMainWnd)
                m_app->m_pMainWnd->DestroyWindow();
            m_app->ExitInstance();
            m_app.reset();
        }
        m_app = std::make_unique<CHarnessApp>();
        m_app->SetProfilePath(m_dir.filePath(QStringLiteral("profile.ini")));
        m_app->m_argv = {"/user", user, "/password", password, "/project", m_project};
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        Main()->activateWindow();
        QApplication::processEvents();
    }

    // Starts the program again as "viewer" (password viewerPassword), a user
    // with every right except rights on assets of type, which get these.
    void StartAsViewer(const QString& viewerPassword, const QString& type, int rights)
    {
        {
            vex::VexAdmin admin(m_project);
            admin.AddUser("viewer", viewerPassword, false);
            admin.Grant("viewer", "*", vex::right::All);
            admin.Grant("viewer", type, rights);
        }
        StartAs("viewer", viewerPassword);
    }

    void TearDown() override
    {
        if (m_app) {
            if (m_app->m_pMainWnd)
                m_app->m_pMainWnd->DestroyWindow();
            m_app->ExitInstance();
        }
        m_app.reset();
        if (m_server)
            m_server->Logout();
    }

    QMainWindow* Main() const { return qobject_cast<QMainWindow*>(m_frame->GetWidget()); }

    static QAction* ActionNamed(const QList<QAction*>& actions, const QString& text)
    {
        // An item's text may carry its shortcut after a tab.
        for (QAction* a : actions)
            if (a->text() == text || a->text().section('\t', 0, 0) == text)
                return a;
        return nullptr;
    }

    // Opens a popup of the menu bar with a click, then each sub-menu of
    // path by a click on its item, and clicks the last item. Whatever the
    // command shows modally must be answered by a timer started before.
    void ChooseFromMenu(const QStringList& path)
    {
        QMenuBar* bar = Main()->menuBar();
        QAction* top = ActionNamed(bar->actions(), path.first());
        ASSERT_NE(top, nullptr) << "no menu " << path.first().toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu* menu = top->menu();
        ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); })) << "the menu did not open";
        for (int i = 1; i < path.size(); ++i) {
            QAction* item = ActionNamed(menu->actions(), path[i]);
            ASSERT_NE(item, nullptr) << "no item " << path[i].toStdString();
            ASSERT_TRUE(item->isEnabled()) << path[i].toStdString() << " is disabled";
            if (i + 1 < path.size()) {
                QTest::mouseMove(menu, menu->actionGeometry(item).center());
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                menu = item->menu();
                ASSERT_NE(menu, nullptr);
                ASSERT_TRUE(PumpUntil([&] { return menu->isVisible(); })) << "the sub-menu did not open";
            } else {
                QTest::mouseMove(menu, menu->actionGeometry(item).center());
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            }
        }
    }

    // Runs answer on the first modal dialog of type T that shows up; a
    // dialog still open after the limit is closed so that a fault cannot
    // hang the run, and fails the test.
    template <class T>
    void AnswerModal(std::function<void(T*)> answer, bool* seen, int limitMs = 20000)
    {
        auto* poll = new QTimer(QCoreApplication::instance());
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, seen, started, limitMs] {
            if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
                poll->stop();
                poll->deleteLater();
                *seen = true;
                // A window that becomes active later moves the focus, which
                // would close a cell editor half-way through typing.
                QTest::qWaitForWindowActive(dlg, 5000);
                answer(dlg);
                return;
            }
            if (started->elapsed() > limitMs) {
                poll->stop();
                poll->deleteLater();
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    ADD_FAILURE() << "an unexpected dialog was left open: " << other->windowTitle().toStdString();
                    other->reject();
                }
            }
        });
        poll->start(20);
    }

    // The items of the next popup menu that shows, by text, with their
    // enabled state, and all its texts in order (a separator as "-"); the
    // item called choose is clicked (none closes it).
    struct PopupAnswer {
        std::map<QString, bool> enabled;
        QStringList items;
        bool seen = false;
    };
    static std::shared_ptr<PopupAnswer> AnswerPopup(const QString& choose)
    {
        auto answer = std::make_shared<PopupAnswer>();
        auto* poll = new QTimer(QCoreApplication::instance());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, choose] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll->stop();
            poll->deleteLater();
            answer->seen = true;
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                answer->items << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (a->isSeparator())
                    continue;
                answer->enabled[a->text()] = a->isEnabled();
                if (a->text() == choose && a->isEnabled())
                    chosen = a;
            }
            if (chosen) {
                QTest::mouseMove(menu, menu->actionGeometry(chosen).center());
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            } else {
                menu->close();
            }
        });
        poll->start(20);
        return answer;
    }

    QTemporaryDir m_dir;
    QString m_project;
    vex::IVexServerPtr m_server;
    std::unique_ptr<CHarnessApp> m_app;
    CMainFrame* m_frame = nullptr;
};

// The same on either datastore: the PostgreSQL cases run when
// CASEWRIGHT_PG_TEST names a server and are skipped otherwise.
class BackendHarnessTest : public HarnessTest, public ::testing::WithParamInterface<vextest::Kind> {
protected:
    void SetUp() override
    {
        if (GetParam() == vextest::Kind::Postgres && vextest::pgBase().isEmpty())
            GTEST_SKIP() << "CASEWRIGHT_PG_TEST is not set";
        HarnessTest::SetUp();
    }

    void TearDown() override
    {
        if (m_app)
            HarnessTest::TearDown();
    }

    QString CreateProject() override
    {
        m_store = std::make_unique<vextest::TestProject>(GetParam());
        vex::VexAdmin(m_store->path).SetPassword(QStringLiteral("admin"), kPassword);
        return m_store->path;
    }

    std::unique_ptr<vextest::TestProject> m_store;

public:
    static std::string BackendName(const ::testing::TestParamInfo<vextest::Kind>& info)
    {
        return info.param == vextest::Kind::Sqlite ? "Sqlite" : "Postgres";
    }
};
