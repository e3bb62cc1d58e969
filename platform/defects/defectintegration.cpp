/*
 * Opens defect records for submitting or modifying and runs the loop in which the user completes
 * them. Create picks the installed factory or a session on the project's own database; OpenRecord
 * then wraps an entity from that session. Field problems, which the entity answers as text, become
 * exceptions here, while problems found on saving go back to the form. The form and the factory
 * are each one slot for the whole process, shared by all callers.
 */
#include "platform/defects/defectintegration.h"

#include "platform/vex/vexerror.h"

namespace defects {

namespace {
const QString kIface = QStringLiteral("IDefectIntegration");

// A function-local static is built on first use, so a form can be installed even while other
// static objects are being initialised.
DefectForm& formSlot()
{
    static DefectForm form;
    return form;
}

DefectIntegration::Factory& factorySlot()
{
    static DefectIntegration::Factory factory;
    return factory;
}
} // namespace

void SetDefectForm(DefectForm form) { formSlot() = std::move(form); }

const DefectForm& CurrentDefectForm() { return formSlot(); }

// The old form is copied in the initialiser, before the body overwrites the slot. Nested scopes
// must end in reverse order for the right form to come back.
ScopedDefectForm::ScopedDefectForm(DefectForm form) : m_previous(formSlot()) { formSlot() = std::move(form); }

ScopedDefectForm::~ScopedDefectForm() { formSlot() = std::move(m_previous); }

DefectRecordWrapper::DefectRecordWrapper(DefectSessionPtr session, DefectEntityPtr entity, QString action)
    : m_session(std::move(session)), m_entity(std::move(entity)), m_action(std::move(action))
{
}

void DefectRecordWrapper::SetField(const QString& field, const QString& value)
{
    const QString problem = m_entity->SetFieldValue(field, value);
    if (!problem.isEmpty())
        vex::ThrowError(vex::err::InvalidArgument, problem, kIface);
}

void DefectRecordWrapper::AddToListField(const QString& field, const QString& value)
{
    const QString problem = m_entity->AddFieldValue(field, value);
    if (!problem.isEmpty())
        vex::ThrowError(vex::err::InvalidArgument, problem, kIface);
}

// Each refused commit sends its problem text into the next call of the form. The entity keeps its
// edits when a commit fails, so the user corrects them rather than starting again. The loop ends
// only when a commit succeeds or the user leaves.
qint64 DefectRecordWrapper::EditAndSave(bool showForm)
{
    // This refers to the slot itself, not a copy, so the form must not be replaced while it is
    // running.
    const DefectForm& form = CurrentDefectForm();
    // Fields already set stay in the entity here, uncommitted; only leaving the form reverts them.
    if (!showForm || !form)
        return 0;
    QString problems;
    for (;;) {
        if (!form(*m_entity, *m_session, m_action, problems)) {
            // Also drops values set through SetField before the form was shown, since they were
            // never committed.
            m_entity->Revert();
            return 0;
        }
        problems = m_entity->Commit();
        if (problems.isEmpty())
            return m_entity->GetDbId();
    }
}

DefectIntegrationPtr DefectIntegration::ForProject(const vex::IVexServerPtr& server)
{
    return std::make_shared<DefectIntegration>(DefectSession::Logon(server));
}

void DefectIntegration::SetFactoryForTesting(Factory factory) { factorySlot() = std::move(factory); }

DefectIntegrationPtr DefectIntegration::Create(const vex::IVexServerPtr& server)
{
    // An empty std::function tests false, so installing an empty factory brings ForProject back.
    if (factorySlot())
        return factorySlot()(server);
    return ForProject(server);
}

DefectRecordWrapperPtr DefectIntegration::OpenRecord(const QString& recordType, const QString& defectName, int flags,
                                                     const QString& action)
{
    Q_UNUSED(flags);
    // The comparison is case-sensitive: "submit" matches neither action and ends in the exception
    // below.
    if (action == QLatin1String(kSubmit))
        return std::make_shared<DefectRecordWrapper>(m_session, m_session->BuildEntity(recordType), action);
    if (action == QLatin1String(kModify))
        return std::make_shared<DefectRecordWrapper>(m_session, m_session->GetEntity(recordType, defectName), action);
    vex::ThrowError(vex::err::InvalidArgument, QStringLiteral("Unknown record action \"%1\".").arg(action), kIface);
}

} // namespace defects
