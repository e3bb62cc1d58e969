// The wait cursor: shown while at least one CWaitCursor (or Begin/End pair)
// is alive. Depth() lets tests check that a long call restored it.
#pragma once

class CWaitCursor {
public:
    CWaitCursor() { Push(); }
    ~CWaitCursor() { Pop(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the wait cursor again after a message box or dialog reset it.
    void Restore();

    static void Push();
    static void Pop();
    static int Depth();
};
