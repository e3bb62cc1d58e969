/*
 * Works the asset manager and the package import dialog through their own buttons, with a fake
 * project behind them. A modal Run blocks the test, so a ModalAnswer is set up first; its callback
 * runs from a timer inside the dialog's event loop and has to close the dialog for Run to return.
 * The callback checks what the dialog shows, and the code after Run checks what reached the
 * project. A name dialog opened from within a callback is a second modal level and needs a timer
 * of its own.
 */
#include "platform/vexui/assetmanagerdlg.h"
#include "platform/vexui/assetnamedlg.h"
#include "platform/vexui/importpackagedlg.h"
#include "platform/vexui/parcelwriter.h"
#include "platform/vexui/vexassetmanager.h"
#include "platform/vexui/veximportpackagedialog.h"

#include "../controls/fakevex.h"
#include "platform/win/scriptedmessageboxes.h"
#include "modalscript.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <QTest>

namespace {

// Answers the name dialog that a manager button opens, then closes the manager.
void NameThenClose(CAssetManagerDlg* manager, QPushButton* button, const QString& name)
{
    // Queued before the click, because the click does not return until the name dialog it opens
    // has closed; code placed after it would come too late to answer.
    QTimer::singleShot(0, manager, [manager, name] {
        auto* dlg = qobject_cast<CAssetNameDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        dlg->NameEdit()->setText(name);
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST(AssetManager, CreatesRenamesAndDeletesWithTheRights)
{
    auto project = fakevex::CreateProject();
    project->CreateAsset("Build", "Build 1");
    CVexAssetManager manager("Build");
    ModalAnswer answer([&](QDialog* d) {
        auto* dlg = qobject_cast<CAssetManagerDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(d->windowTitle(), "Manage Build");   // no caption: its own
        EXPECT_FALSE(dlg->RenameButton()->isEnabled());   // nothing selected
        // The helper comes back once the name dialog is gone, so the list can be checked at once.
        // The new entry is left current, and that selection is what the rename below acts on.
        NameThenClose(dlg, dlg->NewButton(), "Build 2");
        EXPECT_EQ(dlg->List()->count(), 2);
        EXPECT_EQ(dlg->List()->currentItem()->text(), "Build 2");
        NameThenClose(dlg, dlg->RenameButton(), "Build 3");
        EXPECT_EQ(dlg->List()->item(1)->text(), "Build 3");
        {
            // The answer must be scripted before Delete is clicked, since the question is asked
            // inside the click.
            CScriptedMessageBoxes boxes;
            boxes.Expect("Delete Build 3?", IDYES);
            QTest::mouseClick(dlg->DeleteButton(), Qt::LeftButton);
            EXPECT_TRUE(boxes.AllShown());
        }
        EXPECT_EQ(dlg->List()->count(), 1);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close), Qt::LeftButton);
    });
    EXPECT_EQ(manager.Run(project), 1);
    EXPECT_EQ(project->Assets("Build")->Count(), 1);
}

TEST(AssetManager, OffersNoChangeWithoutTheRight)
{
    auto project = fakevex::CreateProject();
    project->CreateAsset("LogEventPropertyType", "Severity");
    fakevex::DenyRight(project, "LogEventPropertyType", 1);
    fakevex::DenyRight(project, "LogEventPropertyType", 2);
    CAssetManagerDlg dlg("", project, "LogEventPropertyType");
    // With a row selected, a missing selection cannot be what disables the buttons; the denied
    // rights are left as the reason.
    dlg.List()->setCurrentRow(0);
    EXPECT_FALSE(dlg.NewButton()->isEnabled());
    EXPECT_FALSE(dlg.RenameButton()->isEnabled());
    EXPECT_FALSE(dlg.DeleteButton()->isEnabled());
    EXPECT_TRUE(dlg.PropertiesButton()->isEnabled());
}

TEST(ImportPackage, ImportsOrOnlyOpensAndRefusesADamagedFile)
{
    auto source = fakevex::CreateProject("Source");
    auto target = fakevex::CreateProject("Target");
    fakevex::MakeLog(source, "Build 1", "Default", "Log 1");
    QTemporaryDir dir;
    const QString path = dir.filePath("p.xpt");
    CParcelWriter(source).Write("Build", {source->AssetByName("Build", "Build 1")->Key()}, path);

    CVexImportPackageDialog importer;
    importer.SetCaption("Import from Test Asset Parcel");
    ModalAnswer answer([&](QDialog* d) {
        auto* dlg = qobject_cast<CImportPackageDlg*>(d);
        ASSERT_TRUE(dlg);
        EXPECT_EQ(d->windowTitle(), "Import from Test Asset Parcel");
        auto* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // A failed import must keep the dialog up with a reason, so that the same dialog can take
        // the good path and close on the second OK.
        dlg->PathEdit()->setText(dir.filePath("missing.xpt"));
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(dlg->ErrorLabel()->text().isEmpty());
        dlg->PathEdit()->setText(path);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_EQ(importer.Run(target), 1);
    EXPECT_EQ(importer.OpenAfterImport(), 0);
    // The build, its folder and the log make three.
    EXPECT_EQ(importer.Imported().assets, 3);
    EXPECT_NO_THROW(target->LogByNames("Build 1", "Default", "Log 1"));

    auto other = fakevex::CreateProject("Other");
    // The first answer is still in scope, but its poll does not start again once it has met a
    // dialog, so this one alone answers the second Run.
    ModalAnswer open([&](QDialog* d) {
        auto* dlg = qobject_cast<CImportPackageDlg*>(d);
        ASSERT_TRUE(dlg);
        dlg->PathEdit()->setText(path);
        dlg->OpenBox()->setChecked(true);
        QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_EQ(importer.Run(other), 1);
    EXPECT_EQ(importer.OpenAfterImport(), 1);
    EXPECT_EQ(importer.ParcelPath(), path);
    EXPECT_EQ(other->Assets("Build")->Count(), 0);   // only opened
}

} // namespace
