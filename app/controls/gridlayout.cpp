/*
 * Finds grid layouts in the Qt resources and turns their JSON into CGridLayout values.
 * LoadGridLayout maps a name to a resource file and ParseGridLayout reads its content. A wrong
 * structure rejects the whole layout, while a missing or mistyped value takes its default and
 * numbers are clamped.
 */
#include "app/controls/gridlayout.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Outside any namespace: the macro declares the resource's initialiser in
// the scope it is used in.
static void initGridLayoutResources()
{
    Q_INIT_RESOURCE(gridlayouts);
}

namespace {

void initResources()
{
    // A static's initialiser runs once, on the first call, so the resources are registered before
    // the first lookup and not again. The explicit registration matters when they are linked in
    // from a static library.
    static const bool done = [] {
        initGridLayoutResources();
        return true;
    }();
    (void)done;
}

const QString kPrefix = QStringLiteral(":/gridlayouts/");

} // namespace

std::optional<CGridLayout> ParseGridLayout(const QString& name, const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue cols = o.value(QLatin1String("columns"));
    if (!cols.isArray())
        return std::nullopt;
    CGridLayout layout;
    layout.name = name;
    // The default applies when the value is missing or no whole number, the clamp afterwards: 40
    // becomes 16, -3 becomes 0 and a string becomes 1.
    layout.headerRows = std::clamp(o.value(QLatin1String("headerRows")).toInt(1), 0, 16);
    layout.rows = std::clamp(o.value(QLatin1String("rows")).toInt(0), 0, 100000);
    layout.stretchLast = o.value(QLatin1String("stretchLast")).toBool(false);
    layout.readOnly = o.value(QLatin1String("readOnly")).toBool(false);
    for (const QJsonValue& v : cols.toArray()) {
        // One entry that is not an object discards the layout, the columns already read included.
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject c = v.toObject();
        // The values follow the field order of CGridLayoutColumn. The cell kind is taken as
        // written, without a check against the known kinds.
        layout.columns.push_back({c.value(QLatin1String("header")).toString(),
                                  std::clamp(c.value(QLatin1String("width")).toInt(0), 0, 4000),
                                  c.value(QLatin1String("cell")).toString(QStringLiteral("edit"))});
    }
    return layout;
}

std::optional<CGridLayout> LoadGridLayout(const QString& name)
{
    initResources();
    // A name is a resource name, never a path.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
        return std::nullopt;
    QFile f(kPrefix + name);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseGridLayout(name, f.readAll());
}

QStringList GridLayoutNames()
{
    initResources();
    return QDir(kPrefix).entryList(QDir::Files, QDir::Name);
}
