#pragma once
// The run record of one analyzer run: the test log, the input and the files
// the analyzer wrote; and its control file.
#include "platform/analyzer/loadtestreportdef.h"

class CAnaReportOutput {
public:
    CAnaReportOutput() = default;

    int nType = -1;
    OptString szReportOutput;
    OptString szInputPath;      // master log file; Compare: the base output's graph data file
    StringList szCompareFiles;  // Compare: the other outputs' graph data files
    OptString szOutFile;
    OptString szGrpFile;
    OptString szCompareLabel;   // "\"B:C1:C2\""
    OptString szBuildName;
    OptString szLogFolder;
    OptString szLogName;
    OptString szControlFile;
    // Folder where the analyzer writes its files: the run's own working
    // folder, made by the program before the run.
    OptString szWorkDir;

    // Reads the seven lines of szControlFile; true when all were read.
    bool ReadControlFile();
    // Parses control-file text; the fuzz target and ReadControlFile use it.
    bool ReadControlText(const std::string& text);
    // Writes the seven lines to path (the analyzers' side).
    bool WriteControlFile(const std::string& path) const;
    std::string ControlText() const;

    static int TypeFromName(const std::string& word); // "PERFORMANCE" 0 ... "ANALOG" 5, "TRACE" 6
    static std::string TypeWord(int anaType);         // "" for an unknown type
};

// Keys and values longer than these are refused, by the reader and by the
// writer alike: nothing past them is ever read.
constexpr size_t kControlKeyMax = 39;
constexpr size_t kControlValueMax = 255;
