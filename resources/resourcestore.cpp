/*
 * Builds the program's resource store from the scripts compiled into it and answers lookups by id.
 * Instance() registers the compiled resources, reads the scripts and hands them to Load, which
 * parses each one by itself and merges the result into m_all. Mistakes in the scripts do not stop
 * loading; they are collected in m_problems.
 */
#include "resources/resourcestore.h"

#include <QDir>
#include <QFile>

// Q_INIT_RESOURCE has to be used outside any namespace, hence a static function. It makes
// resources linked in from a static library visible, so it must run before :/cwrc is listed.
static void InitCompiledResources()
{
    Q_INIT_RESOURCE(cwrc);
    Q_INIT_RESOURCE(icons);
    Q_INIT_RESOURCE(manual);
}

const CResourceStore& CResourceStore::Instance()
{
    // Built on the first call; C++ makes concurrent first callers wait until it is complete.
    static const CResourceStore store = [] {
        InitCompiledResources();
        CResourceStore s;
        QList<QPair<QString, QString>> scripts;
        QDir dir(":/cwrc");
        // Sorting by name fixes the load order, and with it which script wins when two define the
        // same id.
        for (const QString& name : dir.entryList({"*.cwrc"}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                scripts.append({name, QString::fromUtf8(f.readAll())});
        }
        s.Load(scripts);
        return s;
    }();
    return store;
}

void CResourceStore::Load(const QList<QPair<QString, QString>>& scripts)
{
    for (const auto& entry : scripts) {
        // Plain names rather than a structured binding: the lambda below
        // captures the name, which clang 14 does not allow for bindings.
        const auto& name = entry.first;
        const auto& text = entry.second;
        CResourceScript one;
        QString error;
        if (!one.Parse(text, name, &error))
            m_problems << error;
        for (const QString& d : one.duplicates)
            m_problems << name + ": duplicate " + d;
        // emplace leaves an existing entry alone, so the earlier script keeps the id. This also
        // runs after a failed Parse, which keeps the definitions read before the error.
        auto merge = [&](auto& into, auto& from, const char* kind) {
            for (auto& [id, def] : from) {
                if (!into.emplace(id, def).second)
                    m_problems << QString("%1: %2 %3 is already defined elsewhere").arg(name, kind).arg(id);
            }
        };
        merge(m_all.strings, one.strings, "STRING");
        merge(m_all.menus, one.menus, "MENU");
        merge(m_all.accelerators, one.accelerators, "ACCELERATORS");
        merge(m_all.toolbars, one.toolbars, "TOOLBAR");
        merge(m_all.dialogs, one.dialogs, "DIALOG");
        m_sources << name;
    }
}

template <class Map>
static auto FindIn(const Map& map, unsigned id) -> const typename Map::mapped_type*
{
    // The pointer refers to the map's own node, which later emplace calls do not move.
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

const QString* CResourceStore::FindString(unsigned id) const { return FindIn(m_all.strings, id); }
const CMenuDef* CResourceStore::FindMenu(unsigned id) const { return FindIn(m_all.menus, id); }
const CAcceleratorDef* CResourceStore::FindAccelerators(unsigned id) const { return FindIn(m_all.accelerators, id); }
const CToolbarDef* CResourceStore::FindToolbar(unsigned id) const { return FindIn(m_all.toolbars, id); }
const CDialogDef* CResourceStore::FindDialog(unsigned id) const { return FindIn(m_all.dialogs, id); }
