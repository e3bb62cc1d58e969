/*
 * Loads a test case's manual steps into an editing grid and stores them again on OK. The
 * constructor fills the grid through ReadSteps; accept hands the grid's steps to WriteSteps, which
 * replaces the whole JSON list in one property and commits. The dialog closes with OK only if that
 * raises no _com_error, and Cancel goes straight to QDialog::reject, so it writes nothing.
 */
#include "assets/manualstepsdlg.h"

#include "platform/controls/errortext.h"
#include "platform/vex/comerror.h"
#include "platform/vexui/queryeditdlg.h"

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CManualStepsDlg::CManualStepsDlg(vex::IVexAssetPtr testCase, QWidget* parent)
    : QDialog(parent), m_spCase(std::move(testCase)), m_pGrid(new CManualGridEditorWnd(this)), m_pError(new QLabel(this))
{
    setWindowTitle(tr("Manual Steps - %1").arg(m_spCase->Name()));
    m_pGrid->Initialize();
    m_pGrid->SetSteps(ReadSteps(m_spCase));
    m_pGrid->SetInitialized(true);
    m_pError->setWordWrap(true);
    m_pError->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter belongs to the grid (it goes on to the next step).
    for (QAbstractButton* b : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(b))
            push->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pGrid, 1);
    layout->addWidget(m_pError);
    layout->addWidget(buttons);
    resize(560, 360);
    m_pGrid->setFocus();
}

// Text that does not parse gives an empty document and so no steps. Missing fields are tolerated:
// {"text":"Log in"} becomes the text "Log in", an empty note and kind 3, and a list element that
// is no object becomes an empty step of kind 3.
QList<ManualStep> CManualStepsDlg::ReadSteps(const vex::IVexAssetPtr& testCase)
{
    QList<ManualStep> steps;
    const QJsonDocument doc =
        QJsonDocument::fromJson(testCase->Property(QLatin1String(kStepsProperty)).toString().toUtf8());
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        steps << ManualStep{o.value("text").toString(), o.value("note").toString(), o.value("kind").toInt(3)};
    }
    return steps;
}

void CManualStepsDlg::WriteSteps(const vex::IVexAssetPtr& testCase, const QList<ManualStep>& steps)
{
    QJsonArray list;
    for (const ManualStep& s : steps)
        list.append(QJsonObject{{"text", s.text}, {"note", s.note}, {"kind", s.kind}});
    testCase->SetProperty(QLatin1String(kStepsProperty),
                          QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
    testCase->Commit();
}

void CManualStepsDlg::accept()
{
    try {
        WriteSteps(m_spCase, m_pGrid->Steps());
    } catch (const vex::_com_error& e) {
        // The grid is not touched here, so OK can be tried again with the same steps.
        DropStaged(m_spCase);
        m_pError->setText(ErrorText(e));
        m_pError->show();
        return;
    }
    QDialog::accept();
}
