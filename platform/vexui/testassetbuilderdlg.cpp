/*
 * Creates several test cases at once under one folder. The constructor walks the folders of each
 * test plan and fills the destination box with their paths and keys; accept turns the typed lines
 * into names, finds the folder again by its key and creates the cases within a single change. Only
 * when that change succeeds are the new cases kept for Built() and the window closed.
 */
#include "platform/vexui/testassetbuilderdlg.h"

#include "platform/controls/errortext.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/assetform.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>

CTestAssetBuilderDlg::CTestAssetBuilderDlg(const QString& caption, const vex::IVexProjectPtr& project, QWidget* parent)
    : QDialog(parent), m_project(project), m_destination(new QComboBox(this)), m_names(new QPlainTextEdit(this)),
      m_error(new QLabel(this))
{
    setWindowTitle(caption.isEmpty() ? tr("Test Asset Builder") : caption);
    // Reading may fail: the caller shows the error.
    const vex::IVexAssetCollectionPtr plans = project->Assets(QLatin1String(vex::type::TestPlan));
    for (long i = 1; i <= plans->Count(); ++i) {
        // Test cases live in test case folders: those of every plan, by path.
        const vex::IVexAssetPtr plan = plans->Item(i);
        // The plan only starts the path; it is not offered as a destination itself.
        AddDestinations(plan, plan->Name());
    }
    m_names->setPlaceholderText(tr("One test case name a line"));
    m_names->setTabChangesFocus(true);
    auto* form = new QFormLayout;
    form->addRow(tr("&Under:"), m_destination);
    form->addRow(tr("Test &cases:"), m_names);
    assetform::LayOut(this, form, m_error);
    // The default reporter; SetErrorReporter replaces it. It serves datastore errors only, while
    // missing input is written straight to the error line.
    m_report = [this](const vex::_com_error& e) { assetform::ShowError(m_error, ErrorText(e)); };
    resize(460, 360);
}

void CTestAssetBuilderDlg::AddDestinations(const vex::IVexAssetPtr& parent, const QString& path)
{
    const vex::IVexAssetCollectionPtr folders = parent->Children(QLatin1String(vex::type::CaseFolder));
    for (long i = 1; i <= folders->Count(); ++i) {
        const vex::IVexAssetPtr folder = folders->Item(i);
        const QString here = path + QLatin1Char('\\') + folder->Name();
        // The path is for reading and the key is what counts: SelectDestination and accept both go
        // by the item data. A folder is added before its subfolders, so "Plan\Login" comes ahead
        // of "Plan\Login\Web".
        m_destination->addItem(here, folder->Key());
        AddDestinations(folder, here);
    }
}

bool CTestAssetBuilderDlg::SelectDestination(const QString& key)
{
    const int i = m_destination->findData(key);
    // An unknown key gives -1 and leaves the present choice alone.
    if (i >= 0)
        m_destination->setCurrentIndex(i);
    return i >= 0;
}

void CTestAssetBuilderDlg::accept()
{
    // Blank lines are skipped and names trimmed, but a name typed twice stays in the list twice.
    QStringList names;
    for (const QString& line : m_names->toPlainText().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            names << line.trimmed();
    // The index is -1 when no plan has a test case folder, since the box is then empty.
    if (m_destination->currentIndex() < 0) {
        assetform::ShowError(m_error, tr("Choose a test case folder to build under."));
        return;
    }
    if (names.isEmpty()) {
        assetform::ShowError(m_error, tr("Type the names of the test cases to build, one a line."));
        m_names->setFocus();
        return;
    }
    // Collected in a local list, so a build that fails halfway leaves Built() with the result of
    // the last successful one.
    QList<vex::IVexAssetPtr> built;
    try {
        // Inside the try block as well, so an error in fetching the folder is reported like a
        // refused name.
        const vex::IVexAssetPtr parent = m_project->AssetByKey(m_destination->currentData().toString());
        m_project->RunAsOneChange([&] {
            for (const QString& name : names)
                built << parent->CreateChild(QLatin1String(vex::type::Case), name);
        });
    } catch (const vex::_com_error& e) {
        // Nothing of the build was stored; what was typed stays.
        m_report(e);
        return;
    }
    m_built = built;
    QDialog::accept();
}
