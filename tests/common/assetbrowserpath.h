#pragma once
// Finding nodes of an asset browser by their names, for tests that click or
// select them.
#include "platform/controls/assetbrowser.h"

#include <QStringList>
#include <QTreeView>

// The child of parent named name (reads every batch); invalid when none.
inline QModelIndex BrowserChildNamed(CAssetBrowser* b, const QModelIndex& parent, const QString& name)
{
    CAssetTreeModel* m = b->Model();
    b->View()->expand(parent);
    while (m->canFetchMore(parent))
        m->fetchMore(parent);
    for (int r = 0; r < m->rowCount(parent); ++r)
        if (m->NameAt(m->index(r, 0, parent)) == name)
            return m->index(r, 0, parent);
    return {};
}

// The node at build/folder/log[/output] under the builds folder (kind 25).
inline QModelIndex BrowserBuildsPath(CAssetBrowser* b, const QStringList& path)
{
    CAssetTreeModel* m = b->Model();
    QModelIndex at;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->KindAt(m->index(r, 0)) == 25)
            at = m->index(r, 0);
    for (const QString& name : path)
        if (at.isValid())
            at = BrowserChildNamed(b, at, name);
    return at;
}
