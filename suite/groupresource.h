#pragma once
// One computer resource of a group: the local master, a datastore computer or
// a computer list, by key, with a count.

#include <QString>

class CGroupResource
{
  public:
    static inline const QString kMaster = QStringLiteral("Master");
    static inline const QString kComputer = QStringLiteral("Computer");
    static inline const QString kComputerList = QStringLiteral("ComputerList");

    QString name = kMaster;
    int count = 1;
    QString kind = kComputer;

    CGroupResource() = default;
    CGroupResource(const QString& resourceKind, const QString& resourceName)
        : name(resourceName), kind(resourceKind)
    {
    }

    void SetDefault()
    {
        name = kMaster;
        kind = kComputer;
    }
    QString GetName() const { return name; }
    bool IsMaster() const { return name == kMaster; }
    bool IsComputer() const { return kind == kComputer; }
    bool IsComputerList() const { return kind == kComputerList; }

    // The text shown; *exists is set to false when the datastore lost the asset.
    QString GetDisplayName(bool* exists = nullptr);
    int Resolve(const QString& displayName, int newCount);
    int ResolveComputer(const QString& key);
    int ResolveComputerList(const QString& key);

    bool operator==(const CGroupResource&) const = default;
};
