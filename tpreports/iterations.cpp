/*
 * Sets up the shared trend picker for iterations by handing the title, the asset type, the
 * captions, the control numbers and the size to the base class as one Layout.
 */
#include "tpreports/iterations.h"

#include "platform/vex/vextypes.h"

CIterations::CIterations(vex::IVexServerPtr server, QWidget* parent)
    : CTrendPickerDlg(Layout{QStringLiteral("Iterations"), QString::fromLatin1(vex::type::Iteration),
                             QStringLiteral("&Available Iterations :"), QStringLiteral("&Selected Iterations :"),
                             IDC_AVAILABLE, IDC_SELECTED, IDC_ADD, IDC_ADD_ALL, IDC_REMOVE, IDC_REMOVE_ALL, IDC_OK,
                             IDC_CANCEL, false, true, QSize(420, 178)},
                      std::move(server), parent)
{
}
