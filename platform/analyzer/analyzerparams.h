#pragma once
// The parameter block an analyzer run shares between the worker thread and
// the progress dialog, and the table of the seven analyzers (linked in).
#include "platform/analyzer/anareportoutput.h"
#include "platform/analyzer/loadtestreportdef.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

struct AnalyzerParams {
    const CLoadTestReportDef* pDefinition = nullptr;
    CAnaReportOutput* pOutput = nullptr;
    // Every shared word is atomic: the worker writes, the dialog's timer
    // reads; bDone is stored last with release order, so whatever the worker
    // wrote before is visible once the timer sees it.
    std::atomic<int> bDone{0};
    std::atomic<int> bCancel{0};
    std::atomic<int> nResult{0};
    std::atomic<int> nProgress{0};
    std::atomic<intptr_t> hProcess{0};
    std::atomic<int> bProcessRunning{0};
    char szMessage[1028] = {};

    void Reset()
    {
        bDone = 0;
        bCancel = 0;
        nResult = 0;
        nProgress = 0;
        hProcess = 0;
        bProcessRunning = 0;
        szMessage[0] = '\0';
    }
    void SetMessage(const std::string& text)
    {
        const size_t n = std::min(text.size(), sizeof szMessage - 1);
        std::memcpy(szMessage, text.data(), n);
        szMessage[n] = '\0';
    }
    bool Cancelled() const { return bCancel.load(std::memory_order_relaxed) != 0; }
};

using AnalyzerEntry = void (*)(AnalyzerParams*);

struct AnalyzerLibrary {
    int anaType;
    const char* library; // the name the analyzer is known by in messages
    const char* entry;
    AnalyzerEntry function;
};

// The analyzer of a type, or null for a type outside 0-6.
const AnalyzerLibrary* FindAnalyzer(int anaType);
// An entry of the linked-in analyzers by name, or null.
AnalyzerEntry FindAnalyzerEntry(const std::string& entryName);

// The seven analyzers.
void AnaPerformanceUtil(AnalyzerParams* params);
void AnaStatusUtil(AnalyzerParams* params);
void AnaResponseUtil(AnalyzerParams* params);
void AnaUsageUtil(AnalyzerParams* params);
void AnaCompareUtil(AnalyzerParams* params);
void AnaAnalogUtil(AnalyzerParams* params);
void AnaTraceUtil(AnalyzerParams* params);

// Runs the analyzer of the definition's type in the calling thread, the way
// the worker thread does: sets nResult/szMessage, then bDone last.
void RunAnalyzer(AnalyzerParams* params);
