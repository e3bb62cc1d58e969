/*
 * Runs the modal asset manager dialog for one asset type, or for the saved queries on one kind of
 * asset.
 */
#include "platform/vexui/vexassetmanager.h"

#include "platform/vexui/assetmanagerdlg.h"

long CVexAssetManager::Run(const vex::IVexProjectPtr& project)
{
    if (!vex::IsKnownAssetType(m_type))
        vex::ThrowError(vex::err::InvalidArgument, QObject::tr("No manager for %1").arg(m_type), "IVexAssetManager");
    CAssetManagerDlg dialog(m_caption, project, m_type, m_parent);
    // The dialog's outcome is ignored: 1 means only that it was closed.
    dialog.exec();
    return 1;
}

long CVexAssetManager::RunQueries(const vex::IVexProjectPtr& project, const QString& kind)
{
    if (!vex::IsKnownAssetType(kind))
        vex::ThrowError(vex::err::InvalidArgument, QObject::tr("No queries on %1").arg(kind), "IVexAssetManager");
    CAssetManagerDlg dialog(m_caption, project, QStringLiteral("Query"), m_parent);
    // Set before exec() blocks; m_type plays no part here.
    dialog.SetQueryClass(kind);
    dialog.exec();
    return 1;
}
