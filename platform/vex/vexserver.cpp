/*
 * Supplies the factory for the concrete server, the rights check asked before asset files are
 * saved, and default bodies for some IVexServer calls. The two tree defaults rest only on
 * AssetByKey and ChildrenOf, so an implementation can do without its own; VexServerImpl replaces
 * both with store queries. Both look downwards through the same three types: case folder, case and
 * configured case.
 */
#include "platform/vex/vexserver.h"

#include "platform/vex/vexserverimpl.h"

#include <algorithm>
#include <vector>

namespace vex {

IVexServerPtr CreateVexServer()
{
    return std::make_shared<VexServerImpl>();
}

// A null user counts as one without the right, and the message then carries an empty name.
void RequireRight(const IVexServer& server, const QString& typeName, int code)
{
    const IVexUserPtr user = server.CurrentUser();
    if (!user || !user->HasRight(typeName, code))
        ThrowError(err::AccessDenied,
                   QStringLiteral("The user %1 may not %2 assets of type %3.")
                       .arg(user ? user->Name() : QString(),
                            code == right::Delete ? QStringLiteral("delete") : QStringLiteral("change"), typeName),
                   QStringLiteral("IVexServer"));
}

// The position is the meaning: index 0 is "Object data", 2 is "Grid", 15 is "Manual check". Log
// events record the number, so inserting or reordering entries would rename the types in existing
// logs; new ones belong at the end.
QStringList IVexServer::VerificationPointTypeNames() const
{
    return {QStringLiteral("Object data"),      QStringLiteral("Object properties"), QStringLiteral("Grid"),
            QStringLiteral("Menu"),             QStringLiteral("Text"),              QStringLiteral("Image"),
            QStringLiteral("Clipboard"),        QStringLiteral("File comparison"),   QStringLiteral("File existence"),
            QStringLiteral("Window existence"), QStringLiteral("Web site"),          QStringLiteral("Functional"),
            QStringLiteral("Region image"),     QStringLiteral("Module existence"),  QStringLiteral("Number or text"),
            QStringLiteral("Manual check")};
}

QList<TreeEntry> IVexServer::TreeChildren(const QString& parentKey, const QStringList& types) const
{
    QList<TreeEntry> out;
    for (const QString& type : types) {
        const auto children = ChildrenOf(parentKey, type);
        for (long i = 1; i <= children->Count(); ++i) {
            const auto child = children->Item(i);
            bool below = false;
            // Once one type has a child, !below skips the remaining lookups.
            for (const char* t : {type::CaseFolder, type::Case, type::ConfiguredCase})
                if (!below && ChildrenOf(child->Key(), QLatin1String(t))->Count() > 0)
                    below = true;
            out << TreeEntry{child->Type(), child->Key(), child->Name(), below};
        }
    }
    return out;
}

long IVexServer::MeasurePathLength(const QString& key) const
{
    // Walk the subtree; the stack holds (asset, path length down to it).
    long longest = 0;
    const auto top = AssetByKey(key);
    // Each step down adds 1 for the backslash plus the child's name: "A" over "Bcd" over "Ef"
    // gives 1, then 1+1+3 = 5, then 5+1+2 = 8, the length of "A\Bcd\Ef".
    std::vector<std::pair<IVexAssetPtr, long>> stack{{top, long(top->Name().size())}};
    while (!stack.empty()) {
        auto [asset, length] = stack.back();
        stack.pop_back();
        longest = std::max(longest, length);
        for (const char* t : {type::CaseFolder, type::Case, type::ConfiguredCase}) {
            const auto children = ChildrenOf(asset->Key(), QLatin1String(t));
            for (long i = 1; i <= children->Count(); ++i)
                stack.push_back({children->Item(i), length + 1 + long(children->Item(i)->Name().size())});
        }
    }
    return longest;
}

} // namespace vex
