/*
 * Creates the demo defect database and submits one defect to it from a failed check found in a
 * demo log. The database is made and associated with the project first, because the session logon
 * finds it through that association. A depth-first search of the log then picks the event, and its
 * parent leads to the test case. The test case's inputs are stored as records of their own before
 * the defect that refers to them. The log is linked last, once the defect has been saved.
 */
#include "platform/defects/defectdemo.h"

#include "platform/admin/vaserver.h"
#include "platform/defects/defectsession.h"
#include "platform/vex/vexconnection.h"

#include <functional>

namespace defects {

namespace {

// Searches depth first, testing an event before its children, and returns the first match in log
// order. Collections count from 1, and a null one ends the loop at once, so events without
// children need no test. A match has a parent with a valid _Vex8 property, which FillDemoDefects
// relies on when it reads the test case key from there.
vex::IVexLogEventPtr firstFailedCheck(const vex::IVexLogEventCollectionPtr& events)
{
    for (long i = 1; events && i <= events->Count(); ++i) {
        const vex::IVexLogEventPtr e = events->Item(i);
        if (e->TypeCode() == 20 && e->Result() == vex::result::Fail && e->Parent() &&
            e->Parent()->Property(QStringLiteral("_Vex8")).isValid())
            return e;
        if (auto found = firstFailedCheck(e->Children()))
            return found;
    }
    return nullptr;
}

} // namespace

bool FillDemoDefects(const vex::IVexServerPtr& server, vex::VexDb& adminConnection, QString* error)
{
    const vex::VexProjectFile& project = vex::ProjectFileOf(*server);
    CreateProjectDefectDatabase(project, adminConnection, QLatin1String(kDemoDefectDatabase));
    // Must come before Logon, which opens whatever database the project is associated with.
    if (!CVAServer().SetDefectDatabase(project.path, QLatin1String(kDemoDefectDatabase), error))
        return false;
    auto session = DefectSession::Logon(server);
    RecordQuery any;
    any.type = QLatin1String(names::Defect);
    // A query with no conditions matches every defect, so a single stored defect makes a repeated
    // call succeed without adding another.
    if (!session->Store()->Query(any).isEmpty())
        return true;

    const vex::IVexLogPtr log = server->LogByNames(QStringLiteral("Build 2"), QStringLiteral("Default"), QStringLiteral("Log 1"));
    const vex::IVexLogEventPtr vp = firstFailedCheck(log->TopEvents());
    // Finding no such event counts as success: the database stays associated, but without a
    // defect.
    if (!vp)
        return true;
    const vex::IVexLogEventPtr script = vp->Parent();
    const QString testCaseKey = script->Property(QStringLiteral("_Vex8")).toString();
    const vex::IVexAssetPtr testCase = server->AssetByKey(testCaseKey);

    auto defect = session->BuildEntity(QLatin1String(names::Defect));
    const auto set = [&](const char* field, const QString& value) { defect->SetFieldValue(QLatin1String(field), value); };
    set(names::Headline, QStringLiteral("%1: %2").arg(vp->Name(), vp->FailureReason()));
    set(names::Severity, QStringLiteral("2-Major"));
    set(names::VAProject, server->ProjectName());
    set(names::Build, QStringLiteral("Build 2"));
    set(names::LogFolder, QStringLiteral("Default"));
    set(names::Log, QStringLiteral("Log 1"));
    set(names::TestCaseUid, testCaseKey);
    set(names::TestCase, testCase->Name());
    set(names::Custom1, testCase->Property(QStringLiteral("Custom1")).toString());
    set(names::Custom2, testCase->Property(QStringLiteral("Custom2")).toString());
    set(names::Computer, script->Parent() ? script->Parent()->Property(QStringLiteral("_Vex22")).toString() : QString());
    set(names::Contact, server->CurrentUser()->Name());
    set(names::NoteEntry, vp->FailureDescription());
    const vex::IVexAssetCollectionPtr inputs = testCase->Links(QStringLiteral("TestInputs"));
    // Each input is committed before it is added, because AddFieldValue accepts a reference only
    // to a record already in the store. An input saved with id 12 is listed as the text "12"; one
    // whose commit is refused is left out.
    for (long i = 1; i <= inputs->Count(); ++i) {
        const vex::IVexAssetPtr input = inputs->Item(i);
        auto record = session->BuildEntity(QLatin1String(names::TestInput));
        record->SetFieldValue(QLatin1String(names::TestInputName), input->Name().left(254));
        record->SetFieldValue(QLatin1String(names::TestInputId), input->Key());
        record->SetFieldValue(QLatin1String(names::SourceUid), input->Parent() ? input->Parent()->Key() : QString());
        if (record->Commit().isEmpty())
            defect->AddFieldValue(QLatin1String(names::TestInputList), QString::number(record->GetDbId()));
    }
    const QString problems = defect->Commit();
    if (!problems.isEmpty()) {
        if (error)
            *error = problems;
        return false;
    }
    // Done after Commit because a new record has no display name until the store has saved it.
    log->AddDefectLink(vp, defect->GetDisplayName());
    return true;
}

} // namespace defects
