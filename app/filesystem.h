// Creates a folder and copies one file in chunks of a caller-sized buffer
// (the test log viewer copies a log event's files before it attaches them
// to a defect). The copy is written through the durable writer: the target
// appears whole or not at all, and keeps the source's times and mode.
#pragma once

#include "platform/win/object.h"
#include "platform/win/wintypes.h"

#include <QString>

class CFileSystem : public CObject {
public:
    // The class library's file-exception causes that the copy reports.
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        accessDenied = 5,
        hardIO = 10,
        diskFull = 13,
    };

    ~CFileSystem() override = default;

    // TRUE when this call made the folder; FALSE on any failure, a folder
    // that already exists included.
    BOOL CreateDirectory(QString path);
    // TRUE when the whole source was copied. A missing source gives FALSE
    // with cause fileNotFound and creates nothing, so that a caller that
    // attaches the copy learns that there is none. An open failure gives
    // FALSE with cause 0 (the target's folder missing) or accessDenied; a
    // failed read or write FALSE with its cause, the target left as it was.
    BOOL CopyFile(const QString& source, const QString& target, int& cause, int bufferSize);
};
