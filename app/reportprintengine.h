// The report print engine used by the listing reports: the program's own
// (platform/print), built in and bound at start-up. Its version is the
// major version of the listing layout format it reads.
#pragma once

class CReportPrintEngine {
public:
    // Binds the built-in engine. Answers whether it is bound; Version() is
    // the engine's major version (0 while unbound).
    bool Load();
    bool IsBound() const { return m_bound; }
    int Version() const { return m_version; }
    // Closes the engine's open print jobs and unbinds it.
    void Close();

private:
    bool m_bound = false;
    int m_version = 0;
};
