// A report run host for tests: records the messages it is asked to show
// (answering OK), opens no output window, and deletes a finished run's
// progress dialog on the next turn of the event loop.
#pragma once

#include "ltanalysis/reportrunhost.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class RecordingReportHost : public IReportRunHost {
public:
    QWidget* MainWindow() override { return nullptr; }
    void BeginReportGeneration() override {}
    void EndReportGeneration() override {}
    bool IsGeneratingReports() const override { return false; }
    void PostDeleteProgressDialog(QObject* dialog) override
    {
        QPointer<QObject> p(dialog);
        QTimer::singleShot(0, [p] { delete p.data(); });
    }
    void PostAutomaticRunEnded() override {}
    int ShowMessage(const QString& text, ReportMessageIcon, ReportMessageButtons) override
    {
        messages << text;
        return kReportAnswerOk;
    }
    bool OpenReportOutput(int, const QString&) override { return false; }
    void SetReportBarLog(const QString&, const QString&, const QString&) override {}
    QStringList messages;
};
