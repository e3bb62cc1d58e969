// Reads settings of another program (a tool's installation folder, the web
// site checker's path), apart from the application's own profile root.
//
// Registry mode (a company key is given): the values of
// <root>\Software\<company key>\<application key>\<section> live in the INI
// file <root folder>/<company key with "\" as "/">/<application key>.ini,
// one INI section per section key. The root folders: the current user's is
// $XDG_CONFIG_HOME (else ~/.config), the machine's is the first folder of
// $XDG_CONFIG_DIRS (else /etc/xdg). INI mode (no company key): the
// application key names the INI file itself.
//
// The reader only reads; it creates no keys or files.
#pragma once

#include <QString>

#include <optional>

enum class HKEY_ROOT { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };
constexpr HKEY_ROOT HKEY_CURRENT_USER = HKEY_ROOT::HKEY_CURRENT_USER;
constexpr HKEY_ROOT HKEY_LOCAL_MACHINE = HKEY_ROOT::HKEY_LOCAL_MACHINE;

struct CRegistryProfile {
    HKEY_ROOT m_hRootKey = HKEY_CURRENT_USER;
    std::optional<QString> m_strCompanyKey;   // none selects INI mode
    QString m_strAppKey;

    void Init(const std::optional<QString>& companyKey, const QString& appKey);
    void CleanUp();

    // The INI file that holds the application key's values.
    QString AppKeyFile() const;
    static QString RootFolder(HKEY_ROOT root);

    // Section and entry given: the value, or the default (none when the
    // default is none; an empty stored value gives the default, none for an
    // empty default). Section none: the names of the application key's
    // sections; entry none: the names of the section's values; each name
    // followed by a NUL and the list by a second one, none when there is
    // nothing to list.
    std::optional<QString> GetProfileString(const std::optional<QString>& section, const std::optional<QString>& entry,
                                            const std::optional<QString>& defaultValue) const;
};
