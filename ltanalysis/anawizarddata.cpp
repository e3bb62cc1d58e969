/*
 * Keeps which users, scripts and commands of a run map are chosen, where a choice on one level
 * narrows the next. Selecting users counts how many selected users ran each script;
 * PrepareCommands turns those counts into selected scripts if none were chosen directly, and
 * selected scripts make their commands eligible. The three touched flags steer this: a changed
 * user clears the scripts flag and a changed script clears the commands flag. BuildSelectionLists
 * then makes lists for the touched categories only. Load replaces the whole state and builds the
 * name index which the Select methods search.
 */
#include "ltanalysis/anawizarddata.h"

#include "ltanalysis/analyzerrun.h"
#include "platform/analyzer/runmapfile.h"
#include "platform/vex/vexasset.h"

#include <unordered_map>
#include <unordered_set>

namespace {

RunMapProvider& Provider()
{
    // Created on the first call, so a provider can be set even while other globals are still being
    // initialised.
    static RunMapProvider provider;
    return provider;
}

} // namespace

void SetRunMapProvider(RunMapProvider provider) { Provider() = std::move(provider); }

int ProvideRunMapFile(const vex::IVexAssetPtr& log, const QString& path)
{
    // Setting an empty function brings back the default answer of 1.
    if (Provider())
        return Provider()(log, path);
    return 1;
}

// Look-ups by name, made once per load: the definition's stored selection
// is applied entry by entry, and a run may have many thousand users.
struct CAnaWizardData::Index {
    std::unordered_map<std::string, size_t> groupByName;                  // first group of a name
    std::vector<std::unordered_map<int, size_t>> userByNumber;            // per group: first user of a number
    std::unordered_map<std::string, size_t> scriptByName;                 // first script of a name
    std::unordered_map<std::string, std::vector<std::pair<size_t, size_t>>> commandByText; // (script, first command)
};

CAnaWizardData::CAnaWizardData() = default;
CAnaWizardData::~CAnaWizardData() = default;

void CAnaWizardData::Reset()
{
    m_bLoaded = false;
    m_map = RunMapSelection();
    // The index exists only while a map is loaded, which is why the Select methods test m_bLoaded
    // before they use it.
    m_index.reset();
    m_nGroupCursor = 0;
    m_bUsersTouched = m_bScriptsTouched = m_bCommandsTouched = false;
    m_users.reset();
    m_userIds.reset();
    m_scripts.reset();
    m_commands.reset();
}

void CAnaWizardData::Release() { Reset(); }

int CAnaWizardData::ReadRunMapFile(const vex::IVexAssetPtr& log, const QString& path)
{
    // A null log gives an empty path, which ends in kNoMasterLog unless the provider's answer
    // returns earlier.
    const QString master = log ? log->Property(QStringLiteral("MasterLogFilePath")).toString() : QString();
    return ReadRunMapFile(master, path, log);
}

int CAnaWizardData::ReadRunMapFile(const QString& masterLogPath, const QString& path, const vex::IVexAssetPtr& log)
{
    if (!MasterLogFileHasData(path)) {
        const int answer = ProvideRunMapFile(log, path);
        // Here the result is kLoaded although IsLoaded() stays false, so a caller has to ask
        // IsLoaded() or Map() whether there is anything to choose from. An answer of 0 goes on to
        // read the file.
        if (answer > 0) {
            Reset();
            return kLoaded; // nothing to filter by
        }
        if (answer < 0) {
            Reset();
            return kCantOpen;
        }
    }
    // The old map goes before the remaining checks, so a failure below leaves the object unloaded,
    // not holding the previous log's data.
    Reset();
    if (masterLogPath.isEmpty())
        return kNoMasterLog;
    RunMapData data;
    // The scope operator is needed: the member functions of the same name hide the global reader.
    const int result = ::ReadRunMapFile(path.toStdString(), data);
    if (result != RM_OK)
        return result;
    Load(std::move(data));
    return kLoaded;
}

void CAnaWizardData::Load(RunMapData&& data)
{
    Reset();
    m_map.userBound = data.userBound;
    m_map.valueA = data.valueA;
    m_map.valuea = data.valuea;
    m_map.scriptCount = int(data.scripts.size());
    m_map.scripts.resize(data.scripts.size());
    auto index = std::make_unique<Index>();
    for (size_t i = 0; i < data.scripts.size(); ++i) {
        RunMapScriptData& in = data.scripts[i];
        RunMapScript& s = m_map.scripts[i];
        // A script's number is its place in the vector, so SelectUser can index m_map.scripts
        // directly with the numbers a user holds.
        s.number = int(i);
        s.name = std::move(in.name);
        s.value = in.value;
        s.commands.resize(in.commands.size());
        for (size_t c = 0; c < in.commands.size(); ++c) {
            s.commands[c].text = std::move(in.commands[c]);
            auto& where = index->commandByText[s.commands[c].text];
            // Scripts come in ascending order, so looking at the last entry is enough to keep one
            // entry per script. Commands A, B, A in script 0 give A the single entry (0, 0).
            if (where.empty() || where.back().first != i)
                where.emplace_back(i, c);
        }
        // emplace leaves an existing entry alone, so the first of several equal names is the one
        // found.
        index->scriptByName.emplace(s.name, i);
    }
    m_map.groups.resize(data.groups.size());
    index->userByNumber.resize(data.groups.size());
    for (size_t g = 0; g < data.groups.size(); ++g) {
        RunMapGroupData& in = data.groups[g];
        RunMapGroup& group = m_map.groups[g];
        group.name = std::move(in.name);
        group.userCount = in.userCount;
        group.users.resize(in.users.size());
        for (size_t u = 0; u < in.users.size(); ++u) {
            RunMapUser& user = group.users[u];
            user.number = in.users[u].number;
            user.userId = in.users[u].userId;
            user.third = in.users[u].third;
            user.scripts = std::move(in.users[u].scripts);
            index->userByNumber[g].emplace(user.number, u);
        }
        index->groupByName.emplace(group.name, g);
    }
    m_index = std::move(index);
    m_bLoaded = true;
    m_nGroupCursor = 0;
}

bool CAnaWizardData::RewindGroups()
{
    if (!m_bLoaded)
        return false;
    m_nGroupCursor = 0;
    return true;
}

bool CAnaWizardData::SelectUser(const std::string& indexedName, int state)
{
    if (!m_bLoaded)
        return false;
    const bool on = state != 0;
    // Set before the name is parsed, so even a name that is refused makes the users a filtered
    // category.
    m_bUsersTouched = true;
    std::string name;
    long long number = 0;
    if (!ParseIndexedName(indexedName, name, number))
        return false;
    // An unknown group is passed over and ends in true, while an unknown number in a known group
    // gives false.
    if (auto g = m_index->groupByName.find(name); g != m_index->groupByName.end()) {
        RunMapGroup& group = m_map.groups[g->second];
        const auto& users = m_index->userByNumber[g->second];
        // Checked before the cast, because a larger number would not fit an int.
        if (number < 0 || number > 2147483647LL)
            return false;
        const auto u = users.find(int(number));
        if (u == users.end())
            return false;
        RunMapUser& user = group.users[u->second];
        // Applying the same state twice must not count the user twice, and it leaves the script
        // choice as it was.
        if (user.selected == on)
            return true;
        user.selected = on;
        group.selectedUsers += on ? 1 : -1;
        // Script numbers outside the map are skipped, and each count stays between 0 and the user
        // bound.
        for (int s : user.scripts) {
            if (s < 0 || s >= m_map.scriptCount)
                continue;
            int& count = m_map.scripts[size_t(s)].selectedUsers;
            if (on && count < m_map.userBound)
                ++count;
            else if (!on && count > 0)
                --count;
        }
    }
    // A changed user makes the script choice out of date. With the flag cleared, PrepareCommands
    // derives the scripts from the new counts.
    if (m_bScriptsTouched) {
        for (RunMapScript& s : m_map.scripts)
            s.selected = false;
        m_bScriptsTouched = false;
    }
    return true;
}

void CAnaWizardData::SetScriptUserCounts(int value)
{
    for (RunMapScript& s : m_map.scripts)
        s.selectedUsers = value;
}

void CAnaWizardData::PrepareScripts()
{
    // Without a user choice no script is ruled out, so each gets a count of 1, as if one selected
    // user had run it.
    if (m_bLoaded && !m_bUsersTouched)
        SetScriptUserCounts(1);
}

bool CAnaWizardData::SelectScript(const std::string& name, int state)
{
    if (!m_bLoaded)
        return false;
    const bool on = state != 0;
    if (!m_bScriptsTouched) {
        m_bScriptsTouched = true;
        // With no user chosen, the first script choice starts from an empty selection; later calls
        // add to it or take from it.
        if (!m_bUsersTouched) {
            SetScriptUserCounts(1);
            for (RunMapScript& s : m_map.scripts)
                s.selected = false;
        }
    }
    if (auto it = m_index->scriptByName.find(name); it != m_index->scriptByName.end()) {
        RunMapScript& s = m_map.scripts[it->second];
        // An unchanged state returns before the commands flag is cleared, so the command choice
        // survives.
        if (s.selected == on)
            return true;
        s.selected = on;
        for (RunMapCommand& c : s.commands) {
            c.eligible = on;
            c.selected = false;
        }
    }
    // An unknown name also gets here: it counts as success and still clears the commands flag.
    m_bCommandsTouched = false;
    return true;
}

void CAnaWizardData::PrepareCommands()
{
    if (!m_bLoaded)
        return;
    // Command choices are kept only if neither users nor scripts changed since they were made.
    // This is read first because the scripts flag is set at the end.
    const bool keep = m_bScriptsTouched && m_bCommandsTouched;
    if (!m_bScriptsTouched) {
        // Counts of 0, 2 and 1 select the second and third script; without a user choice all are
        // selected.
        if (m_bUsersTouched) {
            for (RunMapScript& s : m_map.scripts)
                s.selected = s.selectedUsers != 0;
        } else {
            for (RunMapScript& s : m_map.scripts) {
                s.selectedUsers = 1;
                s.selected = true;
            }
        }
    }
    for (RunMapScript& s : m_map.scripts) {
        if (!s.selected)
            continue;
        for (RunMapCommand& c : s.commands) {
            c.eligible = true;
            if (!keep)
                c.selected = false;
        }
    }
    // The derived selection now counts as made: the next call keeps it, and BuildSelectionLists
    // writes a script list from it.
    m_bScriptsTouched = true;
}

bool CAnaWizardData::SelectCommand(const std::string& text, int state)
{
    if (!m_bLoaded)
        return false;
    m_bCommandsTouched = true;
    // With the scripts flag clear, this also wipes old command marks before the new one is set.
    if (!m_bScriptsTouched)
        PrepareCommands();
    const auto it = m_index->commandByText.find(text);
    if (it == m_index->commandByText.end())
        return true;
    // The choice applies to each selected script that has the text, but there only to its first
    // eligible occurrence.
    for (const auto& [script, first] : it->second) {
        RunMapScript& s = m_map.scripts[script];
        if (!s.selected)
            continue;
        for (size_t c = first; c < s.commands.size(); ++c)
            if (s.commands[c].eligible && s.commands[c].text == text) {
                s.commands[c].selected = state != 0;
                break;
            }
    }
    return true;
}

int CAnaWizardData::MaxUserNumber(const RunMapGroup& group)
{
    int most = 0;
    for (const RunMapUser& u : group.users)
        most = std::max(most, u.number);
    return most;
}

std::string CAnaWizardData::UserName(const RunMapGroup& group, const RunMapUser& user)
{
    return FormatIndexedName(group.name, user.number, MaxUserNumber(group));
}

std::vector<std::string> CAnaWizardData::OfferedCommands() const
{
    std::vector<std::string> out;
    if (!m_bLoaded)
        return out;
    std::unordered_set<std::string> seen;
    for (const RunMapScript& s : m_map.scripts) {
        if (!s.selected)
            continue;
        // The eligibility test comes first, so a command that is not eligible does not use up its
        // text.
        for (const RunMapCommand& c : s.commands)
            if (c.eligible && seen.insert(c.text).second)
                out.push_back(c.text);
    }
    return out;
}

bool CAnaWizardData::BuildSelectionLists()
{
    // Old lists are dropped before the load check, so none outlive their map.
    m_users.reset();
    m_userIds.reset();
    m_scripts.reset();
    m_commands.reset();
    if (!m_bLoaded)
        return false;
    if (m_bUsersTouched) {
        // An empty list differs from none: it means a filtered category with nothing chosen.
        m_users.emplace();
        m_userIds.emplace();
        for (const RunMapGroup& g : m_map.groups) {
            if (g.selectedUsers == 0)
                continue;
            // Worked out once per group; UserName would walk all the group's users again for each
            // name.
            const int bound = MaxUserNumber(g);
            for (const RunMapUser& u : g.users)
                if (u.selected) {
                    // Both lists grow together, so equal indexes mean the same user.
                    m_users->push_back(FormatIndexedName(g.name, u.number, bound));
                    m_userIds->push_back(std::to_string(u.userId));
                }
        }
    }
    if (m_bScriptsTouched) {
        m_scripts.emplace();
        for (const RunMapScript& s : m_map.scripts)
            if (s.selected)
                m_scripts->push_back(s.name);
    }
    if (m_bCommandsTouched) {
        m_commands.emplace();
        // Unlike OfferedCommands, this keeps a text once for each script in which it is selected.
        for (const RunMapScript& s : m_map.scripts) {
            if (!s.selected)
                continue;
            for (const RunMapCommand& c : s.commands)
                if (c.selected)
                    m_commands->push_back(c.text);
        }
    }
    return true;
}
