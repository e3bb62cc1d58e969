/*
 * Keeps an item kind equal to the position of its icon in the image lists. The constructor fills
 * the master list, CreateSuiteImageList hands out registered copies of it, and CodeForType sends
 * the icon of a new type through AddIcon to all of them. Icons are only appended, under one lock,
 * so a kind once given keeps its position.
 */
#include "suite/scripttypemanager.h"

#include "suite/suitedatastore.h"
#include "suite/suiteenvironment.h"

#include <algorithm>

namespace
{
// The order matters, as the position is the kind. The 29 entries take 0 to 28, so the first added
// icon lands at kFirstCode.
const int kBuiltInBitmaps[] = {310, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320, 321, 322, 323, 324,
                               325, 326, 112, 116, 337, 114, 115, 338, 339, 340, 341, 342, 343, 344};
}

CScriptTypeManager::CScriptTypeManager()
{
    for (int id : kBuiltInBitmaps)
        m_master.icons.push_back({id, {}});
}

std::unique_ptr<CSuiteImageList> CScriptTypeManager::CreateSuiteImageList()
{
    std::lock_guard lock(m_mutex);
    auto list = std::make_unique<CSuiteImageList>(m_master);
    // Only a raw pointer is kept: the list must go through RemoveImageList before it is destroyed,
    // or AddIcon would write to freed memory.
    m_lists.push_back(list.get());
    return list;
}

void CScriptTypeManager::RemoveImageList(const CSuiteImageList* list)
{
    std::lock_guard lock(m_mutex);
    auto it = std::find(m_lists.begin(), m_lists.end(), list);
    if (it != m_lists.end())
        m_lists.erase(it);
}

int CScriptTypeManager::CodeForType(const QString& typeName)
{
    std::lock_guard lock(m_mutex);
    auto found = m_types.constFind(typeName);
    if (found != m_types.constEnd())
        return found.value();
    const auto path = CSuiteEnvironment::Datastore().ScriptTypeIconPath(typeName);
    // Unknown to the datastore: the item stays a plain test script (kind 0),
    // so it is still drawn, edited and written; the next request asks again.
    if (!path.ok())
        return 0;
    SuiteIcon icon;
    if (!path.value.isEmpty()) {
        QImage image(path.value);
        if (!image.isNull())
            icon.image = image.scaled(16, 16);
    }
    if (icon.image.isNull())
        icon.bitmapId = kFallbackBitmap;
    // AddIcon locks m_mutex again, which works only because the mutex is recursive. A type with
    // the fallback bitmap gets its own code too.
    const int code = AddIcon(icon);
    m_types.insert(typeName, code);
    return code;
}

bool CScriptTypeManager::IsScriptKind(int kind) const
{
    std::lock_guard lock(m_mutex);
    // After two added types m_nextCode is 31, so 29 and 30 pass and 31 does not.
    return kind == 0 || kind == 9 || kind == 10 || (kind >= kFirstCode && kind < m_nextCode);
}

int CScriptTypeManager::AddIcon(const SuiteIcon& icon)
{
    std::lock_guard lock(m_mutex);
    for (CSuiteImageList* list : m_lists)
        list->icons.push_back(icon);
    m_master.icons.push_back(icon);
    return m_nextCode++;
}

int CScriptTypeManager::GetNextCode() const
{
    std::lock_guard lock(m_mutex);
    return m_nextCode;
}
