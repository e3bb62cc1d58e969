#pragma once
// One row of a run's choices: display name, key and asset type (for computer
// rows "ComputerList" marks a computer list).

#include <QString>

class CObjectInfo
{
public:
    CObjectInfo() = default;
    CObjectInfo(QString displayName, QString key, QString assetType)
        : m_strDisplayName(std::move(displayName)), m_strKey(std::move(key)), m_strAssetType(std::move(assetType))
    {
    }

    QString m_strDisplayName;
    QString m_strKey;
    QString m_strAssetType;

    bool operator==(const CObjectInfo&) const = default;
};
