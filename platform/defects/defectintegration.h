#pragma once
// The project's defect integration: what the test log viewer uses to submit
// or modify a defect. It holds a session on the project's defect database
// and opens records in two actions, "SUBMIT" (a new record of a type) and
// "MODIFY" (an existing record by display name), wrapped so that the caller
// fills fields and then hands the record to the user in the record form.
//
// The form is a hook: the program installs the record dialog
// (defectform.h), tests install a scripted form. Without one, EditAndSave
// saves nothing and answers 0.
#include "platform/defects/defectsession.h"

#include <functional>

namespace defects {

class DefectRecordWrapper;
using DefectRecordWrapperPtr = std::shared_ptr<DefectRecordWrapper>;
class DefectIntegration;
using DefectIntegrationPtr = std::shared_ptr<DefectIntegration>;

// Shows the record to the user to finish; answers true when the user asked
// to save it (the caller then commits, and shows the form again with the
// problems when the commit is refused), false when the user left it.
// problems is empty the first time.
using DefectForm = std::function<bool(DefectEntity& record, const DefectSession& session, const QString& action,
                                      const QString& problems)>;

void SetDefectForm(DefectForm form);
const DefectForm& CurrentDefectForm();
// Installs a form for one scope (tests), restoring the previous one after.
class ScopedDefectForm
{
public:
    explicit ScopedDefectForm(DefectForm form);
    ~ScopedDefectForm();
    ScopedDefectForm(const ScopedDefectForm&) = delete;
    ScopedDefectForm& operator=(const ScopedDefectForm&) = delete;

private:
    DefectForm m_previous;
};

class DefectRecordWrapper
{
public:
    DefectRecordWrapper(DefectSessionPtr session, DefectEntityPtr entity, QString action);

    // Throw _com_error 2 with the tracker's reason when refused.
    void SetField(const QString& field, const QString& value);
    void AddToListField(const QString& field, const QString& value);
    // Hands the record to the form until the user saves it (committed) or
    // leaves it; the database id of the saved record, 0 when not saved.
    qint64 EditAndSave(bool showForm = true);

    const DefectEntityPtr& Entity() const { return m_entity; }
    const QString& Action() const { return m_action; }

private:
    DefectSessionPtr m_session;
    DefectEntityPtr m_entity;
    QString m_action;
};

class DefectIntegration
{
public:
    static constexpr const char* kSubmit = "SUBMIT";
    static constexpr const char* kModify = "MODIFY";

    // The integration of the project the server is logged in to (191 when
    // the project has no defect database; the tracker's error otherwise).
    static DefectIntegrationPtr ForProject(const vex::IVexServerPtr& server);
    // The same over a session already made (tests, the tracker program).
    explicit DefectIntegration(DefectSessionPtr session) : m_session(std::move(session)) {}

    // How the log viewer obtains the integration; tests replace it.
    using Factory = std::function<DefectIntegrationPtr(const vex::IVexServerPtr&)>;
    static void SetFactoryForTesting(Factory factory);   // empty: ForProject
    static DefectIntegrationPtr Create(const vex::IVexServerPtr& server);

    const DefectSessionPtr& Session() const { return m_session; }
    // "SUBMIT": a new record of recordType (defectName ignored); "MODIFY":
    // the record of recordType with display name defectName (9 when none).
    // 2 for another action.
    DefectRecordWrapperPtr OpenRecord(const QString& recordType, const QString& defectName, int flags,
                                      const QString& action);

private:
    DefectSessionPtr m_session;
};

} // namespace defects
