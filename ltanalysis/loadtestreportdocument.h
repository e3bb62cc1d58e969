#pragma once
// What the application asks of an open load-test report definition
// document: the name of its definition and its report kind (1-7), so that
// opening a report already open brings its window to the front.
#include <QString>
#include <QtGlobal>

class ILoadTestReportDocument {
public:
    virtual ~ILoadTestReportDocument() = default;
    virtual QString ReportDefinitionName() const = 0;
    virtual qint16 ReportKind() const = 0;
};
