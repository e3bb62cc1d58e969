#pragma once
// Reads a test asset parcel (parcelformat.h) into a project. The whole file
// is checked first, so a damaged or cut parcel changes nothing; then its
// assets are created. A project-level build, or a log folder, whose name is
// taken already takes the parcel's contents; any other asset whose name is
// taken is created as "<name> (2)", "<name> (3)" ...
#include "platform/vex/vexserver.h"

#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <vector>

struct ParcelHeader
{
    int version = 0;
    QString kind;
    QString project;
    QString filterKey;
    QString created;
};

// One asset record of a parcel, as the parcel browser lists it.
struct ParcelAsset
{
    qint64 id = 0;
    qint64 parent = 0;      // 0: at the project level
    QString type;
    QString name;
    QVariantMap props;
};

// Part of a parcel to import: the asset ids taken with everything of them
// (a log's events and results), and among them the ancestors that only
// give the place: an existing counterpart is used as it is, a missing one
// is created.
struct ParcelSelection
{
    QSet<qint64> ids;
    QSet<qint64> places;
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
    // Imports the selected part only, as one change of the project.
    static ParcelImport Import(const vex::IVexProjectPtr& project, const QString& path,
                               const ParcelSelection& selection);
    // Checks the parcel, then answers its asset records in file order.
    static std::vector<ParcelAsset> ReadAssets(const QString& path, ParcelHeader* header = nullptr);

private:
    static ParcelImport ImportAll(const vex::IVexProjectPtr& project, const QString& path,
                                  const ParcelSelection* selection);
};
