/*
 * Runs modal pickers over a project and keeps what the user chose in members that the caller reads
 * afterwards. A caller first sets the caption, the parent and the inputs of one dialog, then calls
 * its Run or Show method, which blocks until the dialog closes and answers 1 or 0. Most methods
 * reset their results on entry, so a cancelled call leaves nothing from an earlier one. The log
 * location differs: its three names are input and output at once. Each kind of selection has its
 * own result members, so one kind does not disturb another.
 */
#include "platform/vexui/vexassetselector.h"

#include "platform/vexui/testcaseselectdlg.h"

#include "platform/vexui/assetselectdlg.h"
#include "platform/vexui/computerselectdlg.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

long CVexAssetSelector::RunLogSelection(const vex::IVexProjectPtr& project)
{
    m_log.reset();
    CAssetSelectDlg dialog(m_caption, project, vex::type::Log, false, false, m_parent);
    if (dialog.exec() != QDialog::Accepted || dialog.Selected().isEmpty())
        return 0;
    // OK with nothing selected has already left with 0, so first() is not called on an empty list.
    m_log = project->AsLog(dialog.Selected().first());
    return 1;
}

long CVexAssetSelector::ShowLogFilterSelector(const vex::IVexProjectPtr& project)
{
    // Until the user picks another, the answer is the filter of the first setting.
    m_filterName = m_firstSetting;
    // An empty first setting skips the lookup and leaves both name and key empty.
    m_filterKey.clear();
    if (!m_firstSetting.isEmpty()) {
        try {
            // If the lookup throws, the key is still empty from the clear above and the name is
            // emptied too, so the two stay in step.
            m_filterKey = project->AssetByName(vex::type::LogFilter, m_firstSetting)->Key();
        } catch (const _com_error&) {
            m_filterName.clear();
        }
    }
    CAssetSelectDlg dialog(m_caption.isEmpty() ? QObject::tr("Select Test Log Filter") : m_caption, project,
                           vex::type::LogFilter, false, true, m_parent);
    dialog.SelectName(m_firstSetting);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const auto picked = dialog.Selected();
    // OK without a selection means no filter and still answers 1, unlike Show, which answers 0
    // then.
    m_filterName = picked.isEmpty() ? QString() : picked.first()->Name();
    m_filterKey = picked.isEmpty() ? QString() : picked.first()->Key();
    return 1;
}

long CVexAssetSelector::ShowLogLocation(const vex::IVexProjectPtr& project)
{
    // The project is used below to fill the build list, so a null one is refused before any widget
    // is made.
    if (!project)
        throw _com_error(vex::HRESULT(0x80004003u), QObject::tr("Invalid pointer"), QStringLiteral("IVexAssetSelector"));
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("LogLocation"));
    dialog.setWindowTitle(m_caption);
    auto* form = new QFormLayout(&dialog);
    auto* build = new QComboBox(&dialog);
    build->setObjectName(QStringLiteral("build"));
    build->setEditable(true);
    auto* folder = new QComboBox(&dialog);
    folder->setObjectName(QStringLiteral("folder"));
    folder->setEditable(true);
    auto* log = new QLineEdit(m_logName, &dialog);
    log->setObjectName(QStringLiteral("log"));
    const auto builds = project->Assets(QString::fromLatin1(vex::type::Build));
    // The collection counts from 1, so the loop includes Count() itself.
    for (long i = 1; i <= builds->Count(); ++i)
        build->addItem(builds->Item(i)->Name());
    // Refills the folder list for a build name without losing what the user typed. Clearing the
    // box and adding its first item both change the edit text, so it is saved before and put back
    // after.
    auto fillFolders = [project, folder](const QString& buildName) {
        const QString keep = folder->currentText();
        folder->clear();
        try {
            const auto folders = project->AssetByName(QString::fromLatin1(vex::type::Build), buildName)
                                     ->Children(QString::fromLatin1(vex::type::LogFolder));
            for (long i = 1; i <= folders->Count(); ++i)
                folder->addItem(folders->Item(i)->Name());
        } catch (const _com_error&) {
            // A build not made yet has no folders.
        }
        folder->setEditText(keep);
    };
    // Adding items to the empty box has made the first build current, so the caller's build is set
    // only now.
    build->setEditText(m_build);
    folder->setEditText(m_folder);
    // The first fill is done by hand because the signal is connected further down.
    fillFolders(m_build);
    folder->setEditText(m_folder);
    // This also fires while a build name is being typed, so half-typed names reach fillFolders; a
    // failed lookup is caught there and just leaves the list empty.
    QObject::connect(build, &QComboBox::currentTextChanged, &dialog, fillFolders);
    form->addRow(QObject::tr("&Build:"), build);
    form->addRow(QObject::tr("&Log Folder:"), folder);
    form->addRow(QObject::tr("Lo&g:"), log);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    auto update = [=] {
        // Blanks alone do not count as a name: a folder of two spaces keeps OK disabled, matching
        // the trimming done when the names are stored.
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!build->currentText().trimmed().isEmpty() &&
                                                          !folder->currentText().trimmed().isEmpty() &&
                                                          !log->text().trimmed().isEmpty());
    };
    QObject::connect(build, &QComboBox::editTextChanged, &dialog, update);
    QObject::connect(folder, &QComboBox::editTextChanged, &dialog, update);
    QObject::connect(log, &QLineEdit::textChanged, &dialog, update);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The starting texts were set before the connections, so the button needs one update by hand.
    update();
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // The names are written only after OK, so Cancel keeps those given to SetLogNames.
    m_build = build->currentText().trimmed();
    m_folder = folder->currentText().trimmed();
    m_logName = log->text().trimmed();
    return 1;
}

long CVexAssetSelector::Show(const vex::IVexProjectPtr& project)
{
    m_picked.clear();
    CAssetSelectDlg dialog(m_caption, project, m_type, m_multiple, false, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    m_picked = dialog.Selected();
    // OK with nothing selected answers 0, so after a 1 Item(1) exists.
    return m_picked.isEmpty() ? 0 : 1;
}

vex::IVexAssetPtr CVexAssetSelector::Item(long i) const
{
    // Positions start at 1: with two picked assets, 1 and 2 map to indexes 0 and 1, while 0 and 3
    // throw.
    if (i < 1 || i > Count())
        vex::ThrowError(vex::err::BadIndex, QObject::tr("No selected item %1").arg(i), "IVexAssetSelector");
    return m_picked[i - 1];
}

long CVexAssetSelector::ShowComputerSelection(const vex::IVexProjectPtr& project)
{
    // Cleared before the option is tested, so a call with another option value also drops an
    // earlier choice.
    m_chosenComputers.clear();
    m_chosenLists.clear();
    if (m_option != 4)
        return 0;
    if (!project)
        throw _com_error(vex::HRESULT(0x80004003u), QObject::tr("Invalid pointer"), QStringLiteral("IVexAssetSelector"));
    CComputerSelectDlg dialog(m_caption, project, m_preComputers, m_preLists, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // The lists are not tested for being empty, so a caller should not take 1 as proof that
    // something was checked.
    m_chosenComputers = dialog.CheckedComputers();
    m_chosenLists = dialog.CheckedComputerLists();
    return 1;
}

long CVexAssetSelector::ShowTestCaseSelection(const vex::IVexProjectPtr& project)
{
    m_caseKeys.clear();
    m_ccaseKeys.clear();
    m_folderKeys.clear();
    if (!project)
        throw _com_error(vex::HRESULT(0x80004003u), QObject::tr("Invalid pointer"), QStringLiteral("IVexAssetSelector"));
    CTestCaseSelectDlg dialog(m_caption, project, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    m_caseKeys = dialog.Picked(QStringLiteral("Case"));
    m_ccaseKeys = dialog.Picked(QStringLiteral("CCase"));
    m_folderKeys = dialog.Picked(QStringLiteral("CaseF"));
    // The count spans all three lists: two cases and one folder make 3 and answer 1, while OK with
    // nothing picked answers 0.
    return SelectionCount() > 0 ? 1 : 0;
}
