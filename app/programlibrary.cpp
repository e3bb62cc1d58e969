/*
 * Loads an optional library by trying three file names, in order, in the program's folder; the
 * first that loads goes to the caller.
 */
#include "app/programlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QString CProgramLibrary::ProgramFolder() { return QCoreApplication::applicationDirPath(); }

std::unique_ptr<QLibrary> CProgramLibrary::Load(const QString& baseName)
{
    // A separator could lead to another folder, so such names are refused.
    if (baseName.isEmpty() || baseName.contains('/') || baseName.contains('\\'))
        return nullptr;
    const QDir dir(ProgramFolder());
    for (const QString& file : {"lib" + baseName + ".so", baseName + ".so", baseName + ".dll"}) {
        const QString path = dir.absoluteFilePath(file);
        if (!QFileInfo(path).isFile())
            continue;
        auto lib = std::make_unique<QLibrary>(path);
        if (lib->load())
            return lib;
    }
    return nullptr;
}
