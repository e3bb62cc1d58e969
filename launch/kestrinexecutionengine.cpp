/*
 * Forwards two script requests to functions looked up by name in a library loaded at run time. One
 * process-wide record holds the module and its function pointers behind a mutex. Each request
 * rejects an unset script kind, takes the mutex, lets Resolve fill in what is missing, then calls
 * its function and turns a non-zero answer into true. UnloadLibrary empties the record, so a later
 * request loads the library again.
 */
#include "launch/kestrinexecutionengine.h"

#include "platform/vxsys/pelksys.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutex>

namespace {

using LoadVOFFn = int (*)(qint32, int);
using RecordNewVOFScriptFn = int (*)(qint32, qint32, int);
using CreateNewVOFScriptFn = int (*)(qint32, int);

// Process-wide, shared by every bridge object.
struct Library {
    QMutex mutex;
    QLibrary* module = nullptr;
    LoadVOFFn loadVOF = nullptr;
    RecordNewVOFScriptFn recordNew = nullptr;
    CreateNewVOFScriptFn createNew = nullptr;
};

Library& TheLibrary()
{
    static Library library;
    return library;
}

} // namespace

// The caller must hold the library's mutex. It is not taken here because QMutex is not recursive
// and both requests already hold it.
bool CKestrinExecutionEngine::Resolve()
{
    Library& lib = TheLibrary();
    if (!lib.module) {
        for (const QString& dir : {PelkExecutablesDir(), QCoreApplication::applicationDirPath()}) {
            // A relative folder would be the current folder's, which is
            // nobody's choice of what code runs here.
            if (dir.isEmpty() || QDir::isRelativePath(dir))
                continue;
            auto* module = new QLibrary(dir + QLatin1Char('/') + QLatin1String(kLibraryName));
            if (module->load()) {
                lib.module = module;
                break;
            }
            delete module;
        }
        if (!lib.module)
            return false;
    }
    // Each entry is looked up only while missing; the first missing one
    // fails the request.
    if (!lib.loadVOF && !(lib.loadVOF = reinterpret_cast<LoadVOFFn>(lib.module->resolve("LoadVOF"))))
        return false;
    if (!lib.recordNew &&
        !(lib.recordNew = reinterpret_cast<RecordNewVOFScriptFn>(lib.module->resolve("RecordNewVOFScript"))))
        return false;
    if (!lib.createNew &&
        !(lib.createNew = reinterpret_cast<CreateNewVOFScriptFn>(lib.module->resolve("CreateNewVOFScript"))))
        return false;
    return true;
}

bool CKestrinExecutionEngine::RecordNewVOFScript(qint32 a, qint32 b)
{
    if (m_nScriptKind == NoKind)
        return false;
    QMutexLocker lock(&TheLibrary().mutex);
    if (!Resolve())
        return false;
    // The last argument is 0 for Java and 1 for DotNet (2 != 1). The mutex stays held during the
    // call, so UnloadLibrary cannot remove the code while it runs.
    return TheLibrary().recordNew(a, b, m_nScriptKind != Java) != 0;
}

bool CKestrinExecutionEngine::CreateNewVOFScript(qint32 a)
{
    if (m_nScriptKind == NoKind)
        return false;
    QMutexLocker lock(&TheLibrary().mutex);
    if (!Resolve())
        return false;
    return TheLibrary().createNew(a, m_nScriptKind != Java) != 0;
}

void CKestrinExecutionEngine::UnloadLibrary()
{
    Library& lib = TheLibrary();
    QMutexLocker lock(&lib.mutex);
    if (lib.module) {
        lib.module->unload();
        delete lib.module;
    }
    // The function pointers lead into the unloaded module, so they are cleared with it under the
    // same lock.
    lib.module = nullptr;
    lib.loadVOF = nullptr;
    lib.recordNew = nullptr;
    lib.createNew = nullptr;
}
