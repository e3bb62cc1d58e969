#pragma once
// The selection state of the "Change Filters" wizard: the run map of the
// chosen test log (its user groups and virtual users, its test scripts with
// their commands, which scripts each user ran), which users, scripts and
// commands are chosen, and the definition's selection lists made from them.
#include "platform/analyzer/loadtestreportdef.h"
#include "platform/vex/vexserver.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct RunMapData;

struct RunMapCommand {
    std::string text;
    bool eligible = false; // it belongs to a selected script
    bool selected = false;
};

struct RunMapScript {
    int number = 0;
    std::string name;
    int value = 0;         // the integer of its record, kept but not used
    int selectedUsers = 0; // how many selected users ran it, at most the user bound
    bool selected = false;
    std::vector<RunMapCommand> commands;
};

struct RunMapUser {
    int number = 0; // within the group
    int userId = 0;
    int third = 0;
    bool selected = false;
    std::vector<int> scripts; // script numbers of its "c" records
};

struct RunMapGroup {
    std::string name;
    int userCount = 0;
    int selectedUsers = 0;
    std::vector<RunMapUser> users;
};

struct RunMapSelection {
    int userBound = 0; // "X"
    int valueA = 0, valuea = 0;
    int scriptCount = 0; // "S"
    std::vector<RunMapScript> scripts; // by script number
    std::vector<RunMapGroup> groups;
};

// How a test log is asked to provide a missing run map file at a path:
// 0 provided (read it), 1 nothing to provide (no filtering data), a
// negative value a datastore failure. The default answers 1.
using RunMapProvider = std::function<int(const vex::IVexAssetPtr& log, const QString& path)>;
void SetRunMapProvider(RunMapProvider provider);
int ProvideRunMapFile(const vex::IVexAssetPtr& log, const QString& path);

class CAnaWizardData {
public:
    CAnaWizardData();
    virtual ~CAnaWizardData();
    CAnaWizardData(const CAnaWizardData&) = delete;
    CAnaWizardData& operator=(const CAnaWizardData&) = delete;

    // Results of ReadRunMapFile.
    enum { kLoaded = 0, kNoMasterLog = -1, kNoMemory = 1, kCantOpen = 2, kBadRecord = 3, kCantClose = 4 };

    void Reset();
    void Release();
    // Loads the run map at path for the test log (its "MasterLogFilePath"
    // must be set); asks the log to provide a missing or empty file first.
    int ReadRunMapFile(const vex::IVexAssetPtr& log, const QString& path);
    // The same for a master log path known already (empty gives kNoMasterLog).
    int ReadRunMapFile(const QString& masterLogPath, const QString& path, const vex::IVexAssetPtr& log = nullptr);
    // Takes parsed run map data (tests, benchmarks).
    void Load(RunMapData&& data);

    bool IsLoaded() const { return m_bLoaded; }
    const RunMapSelection* Map() const { return m_bLoaded ? &m_map : nullptr; }
    RunMapSelection* Map() { return m_bLoaded ? &m_map : nullptr; }

    // The users page walks the groups from the first again.
    bool RewindGroups();
    int GroupCursor() const { return m_nGroupCursor; }

    bool SelectUser(const std::string& indexedName, int state);
    bool SelectScript(const std::string& name, int state);
    bool SelectCommand(const std::string& text, int state);
    void PrepareScripts();
    void PrepareCommands();
    void SetScriptUserCounts(int value);
    // The largest user number of the group (0 for an empty group).
    static int MaxUserNumber(const RunMapGroup& group);
    // "G[005]": a user's name as the users page shows it and the definition stores it.
    static std::string UserName(const RunMapGroup& group, const RunMapUser& user);
    // The commands of the selected scripts, each text once, in script then file order.
    std::vector<std::string> OfferedCommands() const;

    bool BuildSelectionLists();

    // Set when a selection was made or the category is to be filtered.
    bool m_bUsersTouched = false;
    bool m_bScriptsTouched = false;
    bool m_bCommandsTouched = false;

    // Built by BuildSelectionLists; none for a category that is not filtered.
    std::optional<StringList> m_users, m_userIds, m_scripts, m_commands;

private:
    struct Index;
    bool m_bLoaded = false;
    RunMapSelection m_map;
    std::unique_ptr<Index> m_index;
    int m_nGroupCursor = 0;
};
