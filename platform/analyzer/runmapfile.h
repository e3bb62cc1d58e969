#pragma once
// The run map file ("run_mapfile") of a test log's agent log folder: the user
// groups with their virtual users, the test scripts with their commands, and
// which scripts each user ran. A stream of one-byte tags.
#include <string>
#include <vector>

struct RunMapScriptData {
    std::string name;
    int value = 0; // the integer of its record, kept but not used
    std::vector<std::string> commands;
};

struct RunMapUserData {
    int number = 0; // within the group
    int userId = 0;
    int third = 0;
    std::vector<int> scripts; // script numbers of its "c" records
};

struct RunMapGroupData {
    std::string name;
    int userCount = 0;
    std::vector<RunMapUserData> users;
};

struct RunMapData {
    int userBound = 0; // "X"
    int valueA = 0, valuea = 0;
    int scriptCount = 0; // "S"
    std::vector<RunMapScriptData> scripts; // by script number
    std::vector<RunMapGroupData> groups;
};

// Results of reading.
enum RunMapResult { RM_OK = 0, RM_NO_MASTER_LOG = -1, RM_NO_MEMORY = 1, RM_CANT_OPEN = 2, RM_BAD_RECORD = 3, RM_CANT_CLOSE = 4 };

constexpr size_t kRunMapNameMax = 43;
constexpr int kRunMapScriptsMax = 1 << 20;

// Parses the file's bytes; any result but RM_OK leaves `out` empty.
int ReadRunMapText(const std::string& bytes, RunMapData& out);
int ReadRunMapFile(const std::string& path, RunMapData& out);
// False for names and texts the reader would refuse or read back otherwise.
bool RunMapWritable(const RunMapData& data);
// Refuses (false) what RunMapWritable refuses.
bool WriteRunMapFile(const std::string& path, const RunMapData& data);
std::string RunMapText(const RunMapData& data);

// "G[01]": the number padded with zeros to as many digits as the bound has.
std::string FormatIndexedName(const std::string& name, long long number, long long bound);
// Splits "G[01]" into "G" and 1; false without a bracket or a number.
bool ParseIndexedName(const std::string& text, std::string& name, long long& number);
