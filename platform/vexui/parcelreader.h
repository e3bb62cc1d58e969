#pragma once
// Reads a test asset parcel (parcelformat.h) into a project. The whole file
// is checked first, so a damaged or cut parcel changes nothing; then its
// assets are created. A project-level build, or a log folder, whose name is
// taken already takes the parcel's contents; any other asset whose name is
// taken is created as "<name> (2)", "<name> (3)" ...
#include "platform/vex/vexserver.h"

#include <QStringList>

struct ParcelHeader
{
    int version = 0;
    QString kind;
    QString project;
    QString filterKey;
    QString created;
};

struct ParcelImport
{
    long assets = 0;         // created
    long events = 0;
    long results = 0;
    QStringList topKeys;     // keys of the top-level assets the parcel filled
};

class CParcelReader
{
public:
    // Reads and checks only; throws _com_error 2 with the line that is wrong.
    static ParcelHeader Check(const QString& path);
    // Imports the whole parcel as one change of the project: all or nothing.
    static ParcelImport Import(const vex::IVexProjectPtr& project, const QString& path);

private:
    static ParcelImport ImportAll(const vex::IVexProjectPtr& project, const QString& path);
};
