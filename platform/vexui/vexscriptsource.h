#pragma once
// A test script source of the project (an asset of type "TestScriptSource")
// with the adapter that creates, selects and opens its scripts.
//
// Stored as properties of the source: "Label" (what menus show; the name
// when empty), "ScriptType" (the name of its test script type),
// "DataPathSpecificity" and "DataPath", "ConnectionOptions" (a map of
// option names to values, "Type" naming the tool kind), and
// "AdapterOperations" (the operation codes its adapter offers: 3 open,
// 4 select, 7 create; all three when the property is missing).
//
// The adapter of the program's own datastore keeps scripts as "Script"
// assets whose "Source" property names the source.
#include "platform/vex/vexserver.h"

#include <QPair>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

class CVexScriptSource
{
public:
    enum Operation { OpOpen = 3, OpSelect = 4, OpCreate = 7 };

    // Throws _com_error 2 when the asset is no script source.
    CVexScriptSource(vex::IVexProjectPtr project, vex::IVexAssetPtr asset);
    // The project's source of that name; throws _com_error 9 when none.
    static std::shared_ptr<CVexScriptSource> Find(const vex::IVexProjectPtr& project, const QString& name);

    const vex::IVexAssetPtr& Asset() const { return m_asset; }
    QString Label() const;
    QString Name() const { return m_asset->Name(); }
    QVariant Scalar(const QString& property) const { return m_asset->Property(property); }
    // The connection options as (name, value) pairs, in name order.
    QList<QPair<QString, QString>> ConnectionOptions() const;
    QString ScriptTypeName() const;

    // TRUE when the adapter offers the operation.
    bool Supports(int operation) const;
    // Asks for the new script's name and creates it; true when one was made.
    bool Create(QWidget* parent, QString* scriptName, QString* scriptKey, vex::IVexAssetPtr* script);
    // Lets the user pick one of the source's scripts; an empty name when
    // the user cancelled.
    void Select(QWidget* parent, QString* scriptName, QString* second, vex::IVexAssetPtr* script);
    // Opens the script of that name at a line (0: the first); throws
    // _com_error 9 when the source has no such script.
    void Open(const QString& scriptName, int line, QWidget* parent);

    // What opens a script's file (the program installs its text file
    // viewer; tests their own). Without one Open fails with 203.
    using FileOpener = std::function<void(const QString& path, int line)>;
    static FileOpener SetFileOpener(FileOpener opener);

private:
    vex::IVexAssetPtr ScriptByName(const QString& scriptName) const;

    vex::IVexProjectPtr m_project;
    vex::IVexAssetPtr m_asset;
};
using CVexScriptSourcePtr = std::shared_ptr<CVexScriptSource>;
