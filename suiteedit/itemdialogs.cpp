/*
 * Free functions that the item dialogs use to ask about the user and the suite and to build
 * recurring pieces of a dialog. The queries go from the suite view to its document, and a view
 * without a document answers like no view at all. The builders create widgets under the given
 * parent, register them with the dialog under a numeric id, and place them in the caller's layout.
 * The last function runs the computer selector and turns its choice into resources.
 */
#include "suiteedit/itemdialogs.h"

#include "app/zandorapp.h"
#include "suite/suite.h"
#include "suiteedit/scheddoc.h"
#include "suiteedit/scheduleview.h"

#include "app/controls/customspin.h"
#include "app/controls/vexassetnameeditctrl.h"
#include "platform/vexui/vexassetselector.h"
#include "platform/win/dialog.h"
#include "platform/win/stringtable.h"
#include "suite/groupresource.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

bool HasSuiteRight()
{
    const CZandorApp* app = AfxGetZandorApp();
    // Without an application object the answer is no.
    return app && app->GetSuiteRight() != 0;
}

QStringList SuiteEventList(const CScheduleView* view)
{
    if (!view || !view->GetDocument())
        return {};
    return view->GetDocument()->GetSuite().eventNames;
}

bool IsSuiteReadOnly(const CScheduleView* view)
{
    return view && view->GetDocument() && view->GetDocument()->IsReadOnly();
}

int AddSortedEntry(QComboBox* box, const QString& text)
{
    int at = 0;
    // The <= steps past entries that differ only in case, so a new one goes after them: with
    // "Alpha" and "beta" in the box, "ALPHA" lands at index 1. The scan relies on the box being
    // sorted already.
    while (at < box->count() && box->itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
        ++at;
    box->insertItem(at, text);
    return at;
}

QString FileDialogFilter(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    // Parts come in pairs of label and pattern. Only the label is kept, since a Qt filter reads
    // its pattern from the label's parentheses; a label with no pattern after it is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    return filters.join(QStringLiteral(";;"));
}

QLineEdit* AddNumberEdit(CDialog* dialog, QWidget* parent, QBoxLayout* row, int editId, int spinId,
                         CCustomSpin** spin)
{
    auto* edit = new QLineEdit(parent);
    // The pattern accepts an empty edit and sets no length limit, so a caller that converts the
    // text has to allow for both.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000000")));
    auto* s = new CCustomSpin(parent);
    s->SetBuddy(edit);
    row->setSpacing(2);
    row->addWidget(dialog->AddControl(editId, edit));
    row->addWidget(dialog->AddControl(spinId, s));
    if (spin)
        *spin = s;
    return edit;
}

void AddDialogButtons(CDialog* dialog, QWidget* parent, QBoxLayout* row, int helpId)
{
    row->addStretch(1);
    for (const auto& [id, text] : {std::pair{int(IDOK), "OK"}, {int(IDCANCEL), "Cancel"}, {helpId, "Help"}}) {
        auto* b = new QPushButton(QString::fromUtf8(text), parent);
        // An auto-default button would become the Enter button when it gets the focus; with this
        // off, OK keeps that role.
        b->setAutoDefault(false);
        b->setDefault(id == IDOK);
        row->addWidget(dialog->AddControl(id, b));
    }
}

CVexAssetNameEditCtrl* AddGroupNameRow(CDialog* dialog, QWidget* parent, QGridLayout* grid, int id, int maxLength,
                                       int columns)
{
    auto* name = new CVexAssetNameEditCtrl(parent);
    name->setMaxLength(maxLength);
    auto* label = new QLabel(QStringLiteral("&Name: "), parent);
    label->setBuddy(name);
    grid->addWidget(label, 0, 0);
    grid->addWidget(dialog->AddControl(id, name), 0, 1, 1, columns);
    return name;
}

bool SelectComputerResources(QWidget* parent, const QStringList& computers, const QStringList& computerLists,
                             std::vector<CGroupResource>& chosen)
{
    constexpr int kSelectComputers = 5330;
    CZandorApp* app = AfxGetZandorApp();
    CVexAssetSelector selector;
    selector.SetParent(parent);
    selector.SetCaption(AfxLoadString(kSelectComputers));
    selector.SetOption(4);
    selector.SetPreselection(computers, computerLists);
    // A result other than 1 returns before chosen is touched, so the caller's resources stay as
    // they were.
    if (selector.ShowComputerSelection(app ? app->m_spServer : nullptr) != 1)
        return false;
    chosen.clear();
    for (const auto& c : selector.ChosenComputers())
        chosen.emplace_back(CGroupResource::kComputer, c->Key());
    for (const auto& l : selector.ChosenComputerLists())
        chosen.emplace_back(CGroupResource::kComputerList, l->Key());
    return true;
}

