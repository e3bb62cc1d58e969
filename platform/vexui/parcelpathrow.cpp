/*
 * Supplies the widgets and the guarded run that the parcel dialogs have in common. The caller owns
 * the path edit and error label and passes them in; the connected OK button reaches the dialog's
 * own accept(), which can hand its work to RunParcelStep.
 */
#include "platform/vexui/parcelpathrow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/controls/errortext.h"
#include "platform/vex/comerror.h"
#include "platform/win/waitcursor.h"

ParcelDialogParts MakeParcelDialogParts(QDialog* dialog, QLineEdit* path, QLabel* error, bool saving,
                                        const QString& okText)
{
    auto* browse = new QPushButton(QObject::tr("&Browse..."), dialog);
    QObject::connect(browse, &QPushButton::clicked, dialog, [dialog, path, saving] {
        const QString filter = QObject::tr("Test asset parcels (*.xpt)");
        const QString chosen =
            saving ? QFileDialog::getSaveFileName(dialog, dialog->windowTitle(), path->text(), filter)
                   : QFileDialog::getOpenFileName(dialog, dialog->windowTitle(), path->text(), filter);
        // A cancelled file dialog answers an empty string, and the typed path then stays.
        if (!chosen.isEmpty())
            path->setText(chosen);
    });
    // The row has no parent yet; the caller has to add it to a layout of the dialog.
    auto* row = new QHBoxLayout;
    row->addWidget(path, 1);
    row->addWidget(browse);
    error->setWordWrap(true);
    error->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(okText);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return {row, buttons};
}

bool RunParcelStep(QLabel* error, const std::function<void()>& step)
{
    // The text outlives the inner block, so the wait cursor is gone before the error is shown.
    // Exceptions other than _com_error pass through to the caller.
    QString failure;
    {
        CWaitCursor wait;
        try {
            step();
            return true;
        } catch (const _com_error& e) {
            failure = ErrorText(e);
        }
    }
    error->setText(failure);
    error->show();
    return false;
}
