/*
 * Decides whether a named computer can be used by walking the project's Computer assets and, when
 * no name matches, opening an editor on a new one. The first match settles the answer, so the
 * editor is reached only for an unknown name.
 */
#include "suiteedit/playbackcomputer.h"

#include "app/zandorapp.h"
#include "platform/vex/comerror.h"
#include "platform/vex/vextypes.h"
#include "platform/vexui/vexasseteditor.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"

namespace
{
constexpr int kNotForPlayback = 832;
constexpr int kInsertComputer = 5060;
constexpr int kPlaybackFlag = 4;
constexpr int kNewComputerFlags = 7;
} // namespace

bool CheckOrRegisterPlaybackComputer(QWidget* owner, const QString& name, bool anyUsage)
{
    CZandorApp* app = AfxGetZandorApp();
    const vex::IVexServerPtr server = app ? app->m_spServer : nullptr;
    if (!server)
        return false;
    try {
        const auto computers = server->Assets(QString::fromLatin1(vex::type::Computer));
        // The collection counts from 1. A null collection skips the loop and leads to
        // registration, as an unmatched name does.
        for (long i = 1; computers && i <= computers->Count(); ++i) {
            const auto c = computers->Item(i);
            if (c->Name().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // A bit test: flags of 7 contain 4 and pass, flags of 3 do not and bring the refusal.
            if (anyUsage || (c->Property(QStringLiteral("UsageFlags")).toInt() & kPlaybackFlag))
                return true;
            AfxMessageBox(kNotForPlayback, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // Not in the project: the user may register it now. The editor
        // creates the computer only when confirmed, so a cancel leaves
        // nothing behind.
        const auto computer = server->NewAsset(QString::fromLatin1(vex::type::Computer));
        // 7 includes the playback bit 4, so the new computer passes the test above next time.
        computer->SetProperty(QStringLiteral("UsageFlags"), kNewComputerFlags);
        computer->SetProperty(QStringLiteral("Name"), name);
        return CVexAssetEditor::EditComputer(owner, AfxLoadString(kInsertComputer), computer) == 1;
    } catch (const vex::_com_error& e) {
        app->DisplayComError(e);
        return false;
    }
}
