#pragma once
// A detached copy of one suite tree item and its whole subtree: text,
// images, the item's data record, the suite records that belong to it (user
// options of a group, the transactor definition of a transactor item) and
// one child snapshot per child, in child order. Builders fill the fields;
// the snapshot only stores, hands out and frees them.

#include "platform/win/itemtree.h"
#include "suite/suiterecords.h"
#include "suite/useroptionlist.h"

#include <QString>

#include <list>

class CMonitorTree
{
public:
    explicit CMonitorTree(TreeItem item);
    // Deletes the child snapshots and, while m_bOwnsData is set, the item
    // data record (through its own destructor).
    virtual ~CMonitorTree();
    CMonitorTree(const CMonitorTree&) = delete;
    CMonitorTree& operator=(const CMonitorTree&) = delete;

    QString GetText() const { return m_strText; }
    void SetImages(int image, int selectedImage)
    {
        m_nImage = image;
        m_nSelectedImage = selectedImage;
    }

    // The first child (the cursor moves to the second), or null.
    CMonitorTree* GetFirstChild();
    // The child at the cursor (the cursor moves on), or null after the last.
    CMonitorTree* GetNextChild();
    // True when a direct child was made from item (grandchildren are not
    // looked at).
    bool HasChildItem(TreeItem item) const;

    bool m_bOwnsData = true;
    TreeItem m_hItem;
    CTreeItemData* m_pItemData = nullptr;
    std::list<CMonitorTree*> m_children; // owned
    CUserOptionList m_userOptions;       // owned
    QString m_strText;
    int m_nImage = 0;
    int m_nSelectedImage = 0;
    CTransactor m_transactor;

private:
    std::list<CMonitorTree*>::iterator m_cursor;
    bool m_cursorValid = false;
};
