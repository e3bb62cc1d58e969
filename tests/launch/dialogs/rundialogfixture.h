#pragma once
// A project of its own for the Run Test Cases and Run Test Script dialogs:
// a test plan "Web shop" with a folder "Checkout" holding two test cases
// (one with a configured test case), and a lab computer.

#include "tests/common/modaldialog.h"
#include "tests/common/pumpuntil.h"
#include "app/zandorapp.h"
#include "launch/dialogs/runtargetdialog.h"
#include "platform/vex/vexadmin.h"
#include "platform/vex/vexprojectfile.h"
#include "platform/win/dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class RunDialogTest : public ::testing::Test
{
  protected:
    static constexpr const char* kUser = "admin";
    static constexpr const char* kPassword = "Run-dialogs-1";

    void SetUp() override
    {
        setenv("CASEWRIGHT_PWHASH", "min", 1);
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.path() + "/Runs.cwp";
        vex::VexAdmin::CreateProject(vex::VexProjectFile::ForSqlite(m_path, "Runs"), kUser, kPassword);
        app = std::make_unique<CZandorApp>();
        app->SetProfilePath(m_dir.path() + "/profile.ini");
        server = vex::CreateVexServer();
        server->Login(false, m_path, kUser, kPassword, 1);
        app->m_spServer = server;
        app->ReadRights();
        plan = server->CreateAsset("TestPlan", "Web shop");
        folder = plan->CreateChild("CaseF", "Checkout");
        pay = folder->CreateChild("Case", "Pay by card");
        ship = folder->CreateChild("Case", "Ship to store");
        payVisa = pay->CreateChild("CCase", "Pay by card - Visa");
        lab = server->CreateAsset("Computer", "lab-01");
    }
    void TearDown() override
    {
        app->m_spServer.reset();
        for (auto& s : {std::ref(other), std::ref(server)})
            if (s.get()) {
                s.get()->Logout();
                s.get().reset();
            }
        app.reset();
    }

    // A second session on the same project.
    vex::IVexServerPtr OtherSession()
    {
        other = vex::CreateVexServer();
        other->Login(false, m_path, kUser, kPassword, 1);
        return other;
    }

    // Runs the dialog; inside runs once it is the active modal dialog. A
    // dialog still open afterwards is cancelled.
    static int ShowAndDrive(CDialog& dlg, const std::function<void()>& inside)
    {
        return WhileModal<int>(dlg, [&dlg] { return dlg.DoModal(); }, inside);
    }
    static QString Text(CDialog& dlg, int id) { return dlg.GetDlgItemText(id); }
    static bool Enabled(CDialog& dlg, int id)
    {
        QWidget* w = dlg.GetDlgItemWidget(id);
        return w && w->isEnabled();
    }
    // A real click on the button; a disabled one takes none.
    static void Click(CDialog& dlg, int id)
    {
        auto* b = qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(id));
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<CZandorApp> app;
    vex::IVexServerPtr server, other;
    vex::IVexAssetPtr plan, folder, pay, ship, payVisa, lab;
};
