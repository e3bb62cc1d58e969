/*
 * Lets the user edit a filter as one line of text and checks it by a trial run of the parser that
 * the report run provides. The window and the check thus follow the same syntax, with no second
 * copy of the rules here.
 */
#include "platform/vexui/sourcefilterdlg.h"

#include "platform/vex/reportrun.h"
#include "platform/win/messagebox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vexui {

bool IsValidSourceFilter(const QString& text, QString* why)
{
    try {
        // Only whether it throws matters; the parsed conditions are dropped.
        vex::CVexReportRun::ParseConditions(text);
        return true;
    } catch (const std::exception& e) {
        // The reason is optional, and on success the caller's string is left as it was.
        if (why)
            *why = QString::fromUtf8(e.what());
        return false;
    }
}

QString EditSourceFilter(QWidget* parent, const QString& sourceName, const QString& current)
{
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("sourceFilterDialog"));
    dlg.setWindowTitle(QStringLiteral("Filter %1").arg(sourceName));
    auto* layout = new QVBoxLayout(&dlg);
    auto* hint = new QLabel(QStringLiteral("Test inputs that meet every condition, e.g. "
                                           "\"Name contains login; Folder = Sheet1\":"),
                            &dlg);
    hint->setWordWrap(true);
    auto* edit = new QLineEdit(current, &dlg);
    edit->setObjectName(QStringLiteral("filterEdit"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(hint);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // OK goes through this check and not straight to accept, so a bad filter leaves the window
    // open. Capturing by reference works because exec() below returns before the locals go away.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        QString why;
        if (!IsValidSourceFilter(edit->text(), &why)) {
            AfxMessageBox(QStringLiteral("The filter cannot be used: %1.").arg(why), MB_OK | MB_ICONEXCLAMATION);
            edit->setFocus();
            return;
        }
        dlg.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // Clearing the line and pressing OK gives an empty text, which removes the filter.
    return dlg.exec() == QDialog::Accepted ? edit->text().trimmed() : current;
}

} // namespace vexui
