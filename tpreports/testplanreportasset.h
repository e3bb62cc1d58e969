#pragma once

#include "platform/vex/reportrunproperties.h"
#include "platform/vex/reportrunresult.h"
#include "tpreports/testplanreportbackend.h"

#include <memory>

// A test-planning report definition: the report asset of one kind with its
// properties. Property changes stay in the asset until Save. Reading a list
// gives a copy; a list is changed by setting it back.
class CTestPlanReportAsset {
public:
    CTestPlanReportAsset(std::shared_ptr<ITestPlanReportBackend> backend, int kind);

    int Kind() const { return m_kind; }
    const QString& Name() const { return m_name; }
    const QString& Key() const { return m_key; }
    void SetName(const QString& name) { m_name = name; }

    QVariant Property(const QString& key) const { return m_props.Get(key); }
    void SetProperty(const QString& key, const QVariant& value) { m_props.Set(key, value); }
    CVexVariantArray ListProperty(const QString& key) const { return m_props.GetList(key); }
    void SetListProperty(const QString& key, const CVexVariantArray& list) { m_props.SetList(key, list); }
    const CReportRunProperties& Properties() const { return m_props; }

    // Replaces the properties (and name and kind) by the stored ones.
    void LoadByKey(const QString& key);
    // Stores the properties; a new asset is created under its name.
    void Save();
    // Stores the properties as a new definition under name.
    void SaveAsNew(const QString& name);
    // The edit lock of the stored definition.
    bool IsLockedByOther() const;
    void Lock();
    void Unlock();
    // The report run: the counts of this definition over the given logs.
    VexReportResult Run(const std::optional<QStringList>& logKeys,
                        const ITestPlanReportBackend::Progress& progress) const;

    // The result tree of this definition (tree style).
    vex::CVexTreeResultPtr RunTree(const std::optional<QStringList>& logKeys,
                                   const ITestPlanReportBackend::Progress& progress) const
    {
        return m_backend->RunTreeReport(m_kind, m_props, logKeys, progress);
    }

    ITestPlanReportBackend& Backend() const { return *m_backend; }
    std::shared_ptr<ITestPlanReportBackend> SharedBackend() const { return m_backend; }

private:
    std::shared_ptr<ITestPlanReportBackend> m_backend;
    int m_kind;
    QString m_name;
    QString m_key;
    CReportRunProperties m_props;
};
