#pragma once
// What the two dialogs of the suite's run-options block share: numbers
// exchanged with their limits (the exchange stops at the first that
// fails), clamping spins attached with a range and a position, and the
// dialog's help.

#include "platform/win/messagemap.h"
#include "suiteedit/itempropdlg.h"

class CDataExchange;

class CRunOptionsDialog : public CItemPropertiesDialog
{
  public:
    using CItemPropertiesDialog::CItemPropertiesDialog;

  protected:
    // True when the number was read (or shown) and lies within its limits.
    static bool ExchangeNumber(CDataExchange* pDX, int id, int& value, int minVal, int maxVal);
    void AttachSpin(int spinId, int minVal, int maxVal, int value);

  private:
    void OnHelp();

    DECLARE_MESSAGE_MAP()
};
