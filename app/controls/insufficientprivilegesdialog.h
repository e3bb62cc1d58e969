// "Insufficient Privileges" (dialog 3037): lists, sorted, the kinds of test
// assets that an Import All may not write. The caller fills m_items first.
#pragma once

#include "platform/win/dialog.h"

#include <QStringList>

class CInsufficientPrivilegesDialog : public CDialog {
public:
    static constexpr UINT IDD = 3037;
    static constexpr int IDC_LIST = 10145;

    explicit CInsufficientPrivilegesDialog(CWnd* pParent = nullptr);

    QStringList m_items;
    void AddRefusedItem(const QString& name) { m_items << name; }

protected:
    BOOL OnInitDialog() override;
};
