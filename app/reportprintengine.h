// The report print engine used by the listing reports: bound at start-up
// when its library is present in the program's folder and its version is
// above 8.0. Without it the listing reports say that no engine is there.
#pragma once

#include <QLibrary>
#include <QString>

#include <memory>

class CReportPrintEngine {
public:
    // The entry points, in the order they are bound (as untyped addresses;
    // the report code casts them to their signatures).
    static const char* const kEntryPoints[20];

    // Loads and binds. Answers whether the engine is bound; version() is
    // the engine's major version (0 when none was found).
    bool Load();
    bool IsBound() const { return m_bound; }
    int Version() const { return m_version; }
    void* Entry(int index) const { return index >= 0 && index < 20 ? m_entries[index] : nullptr; }
    // Calls the engine's close entry when bound, then unloads it.
    void Close();

    // Binds from an already loaded library (tests use a stub).
    bool Bind(std::unique_ptr<QLibrary> lib);

private:
    std::unique_ptr<QLibrary> m_lib;
    bool m_bound = false;
    int m_version = 0;
    void* m_entries[20] = {};
};
