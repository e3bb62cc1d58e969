/*
 * Runs the export dialog with the stored parent and filter key; the outcome goes into result, and
 * a cancelled run keeps the earlier path.
 */
#include "platform/vexui/vexexportpackagedialog.h"

#include "platform/vexui/exportpackagedlg.h"

#include <QLineEdit>

long CVexExportPackageDialog::Run(const vex::IVexProjectPtr& project, const QString& typeName,
                                  const QStringList& keys, long& result)
{
    CExportPackageDlg dialog(project, typeName, keys, m_filterKey, m_parent);
    result = dialog.exec() == QDialog::Accepted ? 1 : 0;
    if (result)
        m_path = dialog.PathEdit()->text().trimmed();
    return 0;
}
