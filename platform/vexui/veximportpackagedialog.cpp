#include "platform/vexui/veximportpackagedialog.h"

#include "platform/vexui/importpackagedlg.h"

#include <QCheckBox>
#include <QLineEdit>

long CVexImportPackageDialog::Run(const vex::IVexProjectPtr& project)
{
    CImportPackageDlg dialog(m_caption, project, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    m_open = dialog.OpenBox()->isChecked();
    m_path = dialog.PathEdit()->text().trimmed();
    m_imported = dialog.Imported();
    return 1;
}
