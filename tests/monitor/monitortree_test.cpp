/*
 * Checks the tree snapshots: walking the direct children, finding a child by its item, and
 * deleting a whole subtree. A snapshot owns the children in its list, so deleting the root is
 * enough, while item data goes with a snapshot only if that one is marked as its owner. The item
 * handles are made from plain numbers, so no tree widget is needed.
 */
#include "monitor/monitortree.h"

#include <gtest/gtest.h>

namespace {

// Item data that reports its own deletion.
struct CountedData : CTreeItemData {
    // The counter belongs to the test and must outlive the data; clones add to the same one.
    explicit CountedData(int* deleted) : deleted(deleted) {}
    ~CountedData() override { ++*deleted; }
    std::unique_ptr<CTreeItemData> Clone() const override { return std::make_unique<CountedData>(deleted); }
    int* deleted;
};

TreeItem Item(int n)
{
    // The base keeps Item(0) from being a null handle.
    return reinterpret_cast<TreeItem>(quintptr(0x1000 + n));
}

} // namespace

TEST(MonitorTree, ChildWalkStopsAfterTheLastAndStartsOverFromTheFirst)
{
    CMonitorTree leaf(Item(0));
    // Asking for the next child before the first is allowed and gives null.
    EXPECT_EQ(leaf.GetNextChild(), nullptr);
    EXPECT_EQ(leaf.GetFirstChild(), nullptr);
    EXPECT_EQ(leaf.GetNextChild(), nullptr);

    CMonitorTree parent(Item(1));
    auto* a = new CMonitorTree(Item(2));
    auto* b = new CMonitorTree(Item(3));
    parent.m_children = {a, b};
    EXPECT_EQ(parent.GetFirstChild(), a);
    EXPECT_EQ(parent.GetNextChild(), b);
    EXPECT_EQ(parent.GetNextChild(), nullptr);
    // Past the end the walk stays at null until GetFirstChild starts it again.
    EXPECT_EQ(parent.GetNextChild(), nullptr);
    EXPECT_EQ(parent.GetFirstChild(), a);
}

TEST(MonitorTree, HasChildItemLooksOnlyAtDirectChildren)
{
    CMonitorTree root(Item(1));
    auto* child = new CMonitorTree(Item(2));
    child->m_children.push_back(new CMonitorTree(Item(3)));
    root.m_children.push_back(child);
    EXPECT_TRUE(root.HasChildItem(Item(2)));
    EXPECT_FALSE(root.HasChildItem(Item(3)));
}

// Three levels: every snapshot goes once, and item data only where the
// snapshot still owns it.
TEST(MonitorTree, DeletingASnapshotFreesItsSubtreeAndOwnedDataOnce)
{
    int deleted = 0;
    // This one lives on the stack, so a snapshot must not delete it.
    CountedData kept(&deleted);
    auto* root = new CMonitorTree(Item(1));
    root->m_pItemData = new CountedData(&deleted);
    auto* child = new CMonitorTree(Item(2));
    child->m_pItemData = &kept; // a copy the builder keeps: not owned
    child->m_bOwnsData = false;
    auto* grandchild = new CMonitorTree(Item(3));
    grandchild->m_pItemData = new CountedData(&deleted);
    child->m_children.push_back(grandchild);
    child->m_children.push_back(new CMonitorTree(Item(4))); // owns data, but none
    CUserOption option;
    child->m_userOptions.Add(option);
    root->m_children.push_back(child);
    delete root;
    // The two are the data of the root and of the grandchild; "kept" is still alive at this point
    // and adds nothing.
    EXPECT_EQ(deleted, 2);
}
