/*
 * Sets up the shared trend picker for builds by handing the base dialog a Layout with the asset
 * type, captions, control ids and size; filling and moving are left to the base.
 */
#include "tpreports/builds.h"

#include "platform/vex/vextypes.h"

CBuilds::CBuilds(vex::IVexServerPtr server, QWidget* parent)
    : CTrendPickerDlg(Layout{QStringLiteral("Builds"), QString::fromLatin1(vex::type::Build),
                             QStringLiteral("&Available Builds :"), QStringLiteral("&Selected Builds :"),
                             IDC_AVAILABLE, IDC_SELECTED, IDC_ADD, IDC_ADD_ALL, IDC_REMOVE, IDC_REMOVE_ALL, IDC_OK,
                             IDC_CANCEL, true, false, QSize(342, 178)},
                      std::move(server), parent)
{
}
