// The workspace bar's companion document: no data of its own; a new one is
// titled "Test Inputs". No template of this edition creates it.
#pragma once

#include "platform/win/document.h"

class TCWorkspaceDoc : public CDocument {
public:
    static constexpr UINT IDS_TITLE = 35450;
    BOOL OnNewDocument() override;
};
