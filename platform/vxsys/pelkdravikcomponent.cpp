/*
 * Reaches the recorder through the general component and request classes, adding only its id.
 */
#include "platform/vxsys/pelkdravikcomponent.h"

#include "platform/vxsys/pelkcasewrightcomponent.h"
#include "platform/vxsys/pelkcomponent.h"

bool CPelkDravikComponent::BringWindowToTop(bool start)
{
    // The temporary object is never registered, so destroying it leaves existing registrations
    // alone.
    return CPelkComponent(Id).BringWindowToTop(start);
}

bool CPelkDravikComponent::ScriptCommand(int command, const QString& text1, const QString& text2,
                                         const QString& text3, int line)
{
    // Refusal (0), no answer (-1) and an overlong field (-2) all become false.
    return CPelkCasewrightComponent::SendRequest(quint32(command), text1, text2, text3, QString::number(line),
                                                 Id) == 1;
}
