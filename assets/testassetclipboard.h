// The test-asset clipboard record of the test plan window and of whatever
// else copies test assets: "parcel path,type,1" after Copy, "key,type,2"
// after Cut. The text line goes on the clipboard for other programs to see;
// what Paste reads is the program's own private format beside it, which
// carries a token drawn once per process: a record another program (or
// another run of this one) put on the clipboard is not ours and is never
// acted on, and neither is a parcel this process did not write.
// The parcels live in a folder of this process's own (mode 0700, removed at
// exit), never at a fixed name in the shared temporary folder.
#pragma once

#include <QString>

#include <optional>

struct TestAssetRecord {
    QString first;   // copy: the parcel's path; cut: the cut asset's key
    QString type;    // "CaseF", "Case" (or "TestPlan" from a browser)
    QString kind;    // "1" copy, "2" cut
};

class CTestAssetClipboard {
public:
    static const char* const kPrivateFormat;

    // Writes the record (text line and private format); answers false when
    // the clipboard cannot be reached.
    static bool Write(const TestAssetRecord& record);
    // The record on the clipboard when this process wrote it; a copy
    // record only while its parcel is one this process wrote.
    static std::optional<TestAssetRecord> Read();
    // Empties the clipboard when it holds our record.
    static void Clear();

    // A fresh path for a parcel in the private folder (the folder is made
    // on first use); empty when no private folder can be made. The path is
    // remembered as ours.
    static QString NewParcelPath();
    static bool IsOwnParcel(const QString& path);
    // The process's token (tests compare records of other processes).
    static QString Token();
};
