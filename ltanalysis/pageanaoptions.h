// The "Reports" page of Tools > Options. The load-test report bar that
// would use its settings is not created in this edition, so the page shows
// and stores nothing.
#pragma once

#include "platform/win/propertysheet.h"

class CPageAnaOptions : public CPropertyPage {
public:
    CPageAnaOptions() : CPropertyPage(1119) {}
};
