// The test log document's defect commands: the description of an event
// that a new defect's note receives, Submit Defect, and the copies of the
// event's verification point files that go with the defect.
#include "logview/logdoc.h"

#include "app/filesystem.h"
#include "app/zandorapp.h"
#include "logview/defectselectordlg.h"
#include "logview/logdetailview.h"
#include "logview/logsummaryview.h"
#include "platform/controls/logeventmodel.h"
#include "platform/defects/defectintegration.h"
#include "platform/defects/form/defectrecordform.h"
#include "platform/vex/vexerror.h"
#include "platform/vexui/propertynames.h"
#include "platform/win/messagebox.h"
#include "platform/win/stringtable.h"
#include "platform/win/waitcursor.h"
#include "platform/win/wnd.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <map>
#include <optional>

namespace {

// Description labels.
constexpr UINT IDS_DESC_HEADER = 146;
constexpr UINT IDS_DESC_GENERAL = 147;
constexpr UINT IDS_DESC_START = 148;
constexpr UINT IDS_DESC_TYPE = 149;
constexpr UINT IDS_DESC_SUITE = 205;
constexpr UINT IDS_DESC_TIMER = 206;
constexpr UINT IDS_DESC_USER = 207;
constexpr UINT IDS_DESC_COMPUTER = 208;
constexpr UINT IDS_DESC_SCRIPT = 209;
constexpr UINT IDS_DESC_LINE = 210;
constexpr UINT IDS_DESC_VP_NAME = 211;
constexpr UINT IDS_DESC_VP_TYPE = 212;
constexpr UINT IDS_DESC_RESULTS = 213;
constexpr UINT IDS_DESC_RESULT = 214;
constexpr UINT IDS_DESC_ADDITIONAL = 215;
constexpr UINT IDS_DESC_FAILURE_DESCRIPTION = 216;
constexpr UINT IDS_DESC_FAILURE_REASON = 217;
constexpr UINT IDS_DESC_CONFIGURATION = 218;
constexpr UINT IDS_DESC_EXPECTED = 742;
constexpr UINT IDS_DESC_EXPECTED_FILE = 743;
constexpr UINT IDS_DESC_DETAILS = 744;
constexpr UINT IDS_DESC_DETAILS_FILE = 745;
constexpr UINT IDS_DESC_CONFIGURATION_ERROR = 35477;

// Submit Defect.
constexpr UINT IDS_COULD_NOT_GENERATE = 243;
constexpr UINT IDS_EDIT_EXISTING = 35509;
constexpr UINT IDS_NO_SESSION = 59411;
constexpr UINT IDS_NO_DEFAULT_TYPE = 59401;
constexpr UINT IDS_COMPUTER_NOT_ADDED = 35604;
constexpr UINT IDS_NOT_SUBMITTED = 35605;
constexpr UINT IDS_ACTION_MODIFY = 35589;
constexpr UINT IDS_ACTION_SUBMIT = 35590;
constexpr UINT IDS_NO_TEST_INPUT_TYPE = 59424;
constexpr UINT IDS_TEST_INPUT_NOT_LISTED = 59400;

// Field and session value names.
constexpr UINT IDS_F_TEST_SCRIPT = 35567;
constexpr UINT IDS_F_TEST_SCRIPT_ID = 35568;
constexpr UINT IDS_F_TEST_SOURCE_UID = 35569;
constexpr UINT IDS_F_BUILD = 35570;
constexpr UINT IDS_F_LOG_FOLDER = 35571;
constexpr UINT IDS_F_LOG = 35572;
constexpr UINT IDS_V_VPVAR = 35573;
constexpr UINT IDS_F_COMPUTER = 35576;
constexpr UINT IDS_F_TEST_CASE_UID = 35577;
constexpr UINT IDS_F_TEST_CASE = 35578;
constexpr UINT IDS_F_TEST_INPUT_LIST = 35579;
constexpr UINT IDS_F_DESCRIPTION = 35580;
constexpr UINT IDS_F_CONTACT = 35581;
constexpr UINT IDS_F_NOTE_ENTRY = 35582;
constexpr UINT IDS_F_VAPROJECT = 35583;
constexpr UINT IDS_F_TEST_INPUT_ID = 35584;
constexpr UINT IDS_F_TEST_INPUT_NAME = 35585;
constexpr UINT IDS_F_SOURCE_UID = 35586;
constexpr UINT IDS_T_TEST_INPUT = 35592;
constexpr UINT IDS_F_CUSTOM1 = 35595;

// SubmitDefect cuts the verification point name to this many characters before it sets it as a
// session value.
constexpr int kVpVarLength = 50;
// AddTestInputs cuts a test input's name to this length; the ids beside it are stored whole,
// because later searches compare them in full.
constexpr int kTestInputNameLength = 254;
constexpr int kCopyChunk = 10240;

const QString kCrLf = QStringLiteral("\r\n");

// The date as the user's settings show date and time.
QString DateText(const QDateTime& time)
{
    // An invalid time gives empty text, so the start line of a description then shows its label
    // with nothing after it.
    if (!time.isValid())
        return {};
    return QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
}

// The leading decimal digits of a text as a number; 0 when there are none.
int LeadingNumber(const QString& text)
{
    // Leading spaces and one sign are accepted, and reading stops at the first other character: "
    // 12abc" gives 12, "-3" gives -3 and "abc" gives 0.
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 n = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        n = n * 10 + (text.at(i).unicode() - u'0');
        // Tested after each digit, so n never grows past ten times the int range and the 64-bit
        // sum cannot overflow. "2147483648" is one above the largest int and gives 0, and so does
        // the same number with a minus sign.
        if (n > std::numeric_limits<int>::max())
            return 0;
    }
    return int(negative ? -n : n);
}

// Marked noreturn because Required relies on it: after the call, the object is known not to be
// null.
[[noreturn]] void ThrowPointer()
{
    // E_POINTER: the call had no object to work on.
    throw vex::_com_error(vex::HRESULT(0x80004003u), QString());
}

// Passes a pointer through unchanged, or throws E_POINTER when it is null, so that a null object
// takes the same catch path as a failed call. The result refers to the argument itself. With a
// temporary, use it within the same expression or copy it, as AddTestInputs does with the item it
// fetches.
template <typename T>
const T& Required(const T& object)
{
    if (!object)
        ThrowPointer();
    return object;
}

// The defect name as part of a file name in the attachment folder: no
// folder separators, drive colons or leading dots, so the copy is a plain,
// visible file in that folder.
QString PlainFileNamePart(QString name)
{
    // The flag stays set while characters are being replaced, so a dot that follows a replaced
    // character still counts as leading. "/.x" becomes "__x", while "a.b" keeps its dot because
    // the letter before it cleared the flag.
    bool leading = true;
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || (leading && c == u'.'))
            c = u'_';
        else
            leading = false;
    }
    return name;
}

} // namespace

// Gives a tab, the label, a colon with two spaces, the value and a line end. The label "Line" with
// the value "12" becomes "Line:  12" after a tab. An empty value still produces a line, so callers
// that want none test for it first.
QString CLogDoc::FormatSectionLine(const QString& label, const QString& value)
{
    return u'\t' + label + QStringLiteral(":  ") + value + kCrLf;
}

QString CLogDoc::FormatPropertyLine(UINT labelId, const QString& value)
{
    return FormatSectionLine(AfxLoadString(labelId), value);
}

// Searches the event's properties, which are numbered from 1, and returns the first whose name
// matches exactly. A null event, a missing property, a failed call and a property with empty text
// all give an empty string, so callers can't tell these cases apart, but they need no handler of
// their own for it.
QString CLogDoc::GetEventProperty(const vex::IVexLogEventPtr& event, const QString& key)
{
    if (!event)
        return {};
    try {
        const long count = event->PropertyCount();
        for (long i = 1; i <= count; ++i) {
            const vex::LogEventProperty p = event->PropertyItem(i);
            if (p.first == key)
                return p.second.toString();
        }
    } catch (const vex::_com_error&) {
    }
    return {};
}

// Builds the note text in steps that append straight to d. What was added before a failure
// therefore stays in the text, and the later steps still run. Because failures are caught here,
// SubmitDefect gets a description even when parts of the event can't be read.
QString CLogDoc::BuildDefectDescription(const vex::IVexLogEventPtr& event)
{
    QString d = AfxLoadString(IDS_DESC_HEADER) + kCrLf + kCrLf + AfxLoadString(IDS_DESC_GENERAL) + kCrLf;
    const auto prop = [&](const char* key) { return GetEventProperty(event, QLatin1String(key)); };

    // Each step under its own handler: a failed call ends only that step.
    try {
        // The value is worked out before anything is appended, so a failed call leaves no
        // half-written line behind.
        d += FormatPropertyLine(IDS_DESC_START, DateText(Required(event)->StartTime()));
    } catch (const vex::_com_error&) {
    }

    try {
        d += FormatPropertyLine(IDS_DESC_TYPE, Required(event)->TypeName());
        // The type code decides which property says most about the event. The listed codes write
        // their line even when the property is empty, whereas the default branch writes nothing
        // unless a script is named.
        switch (event->TypeCode()) {
        case 5:
        case 6: d += FormatPropertyLine(IDS_DESC_SUITE, prop("_Vex7")); break;
        case 16:
        case 17:
        case 18: d += FormatPropertyLine(IDS_DESC_TIMER, prop("_Vex24")); break;
        case 12:
        case 13: d += FormatPropertyLine(IDS_DESC_USER, prop("_Vex19")); break;
        case 14:
        case 15: d += FormatPropertyLine(IDS_DESC_COMPUTER, prop("_Vex22")); break;
        default: {
            const QString script = prop("_Vex17");
            if (script.isEmpty())
                break;
            // The line number and the verification point are looked at only once a script name has
            // been found, since both are given as places within that script.
            d += FormatPropertyLine(IDS_DESC_SCRIPT, script);
            const QString line = prop("_Vex18");
            if (!line.isEmpty())
                d += FormatPropertyLine(IDS_DESC_LINE, line);
            const QString vp = prop("_Vex36");
            if (!vp.isEmpty()) {
                d += FormatPropertyLine(IDS_DESC_VP_NAME, vp);
                // The property holds a zero-based index into the project's type names, so "3"
                // picks the fourth name. Text without leading digits counts as 0 and picks the
                // first.
                const int n = LeadingNumber(prop("_Vex37"));
                const QStringList types = Required(m_spProject)->VerificationPointTypeNames();
                // QList::at must not be called outside the list, so a negative index, or one equal
                // to the size, is turned into an error here. The handler below then ends the step:
                // the name line stays and the type line is left out.
                if (n < 0 || n >= types.size())
                    vex::ThrowError(vex::err::BadIndex, QStringLiteral("No verification point type %1.").arg(n));
                d += FormatPropertyLine(IDS_DESC_VP_TYPE, types.at(n));
            }
            break;
        }
        }
    } catch (const vex::_com_error&) {
    }

    try {
        d += kCrLf + AfxLoadString(IDS_DESC_RESULTS) + kCrLf;
        // Required checks the event here, once, before the lines below use it directly.
        d += FormatPropertyLine(IDS_DESC_RESULT, CLogEventModel::ResultText(Required(event)->Result()));
        d += FormatPropertyLine(IDS_DESC_FAILURE_REASON, event->FailureReason());
        d += FormatPropertyLine(IDS_DESC_FAILURE_DESCRIPTION, event->FailureDescription());
        d += FormatPropertyLine(IDS_DESC_ADDITIONAL, prop("_Vex13"));
        // These four lines appear only when the event carries the property, unlike the result,
        // reason, description and additional lines above, which are written even when empty.
        const std::pair<UINT, const char*> optional[] = {{IDS_DESC_EXPECTED, "_Vex91"},
                                                         {IDS_DESC_EXPECTED_FILE, "_Vex92"},
                                                         {IDS_DESC_DETAILS, "_Vex93"},
                                                         {IDS_DESC_DETAILS_FILE, "_Vex94"}};
        for (const auto& [label, key] : optional) {
            const QString value = prop(key);
            if (!value.isEmpty())
                d += FormatPropertyLine(label, value);
        }
        d += kCrLf + AfxLoadString(IDS_DESC_CONFIGURATION) + kCrLf;
    } catch (const vex::_com_error&) {
    }

    // The configuration recorded above the event, nearest value first,
    // sorted by name as the bytes compare.
    std::map<QString, QString> configuration;
    try {
        // The walk begins at the parent, so the event's own properties are not listed as
        // configuration.
        vex::IVexLogEventPtr e = Required(event)->Parent();
        const CVexPropertyNames names(m_spProject);
        while (e) {
            const long count = e->PropertyCount();
            for (long i = 1; i <= count; ++i) {
                const vex::LogEventProperty p = e->PropertyItem(i);
                const QString display = names.DisplayName(p.first);
                // emplace leaves an existing entry alone, and this is what makes the nearest value
                // win: if the parent has the value 1 under a name and the grandparent has 2, then
                // 1 stays. The key is the display name when there is one, so two properties shown
                // under the same name count as one.
                configuration.emplace(display.isEmpty() ? p.first : display, p.second.toString());
            }
            e = e->Parent();
        }
    } catch (const vex::_com_error& error) {
        // Having no configuration is an expected outcome and passes silently. Any other error is
        // shown to the user and noted in the text. In both cases the values gathered before the
        // error are still listed below.
        if (error.Number() != vex::err::NoConfiguration) {
            AfxMessageBox(IDS_DESC_CONFIGURATION_ERROR, MB_OK | MB_ICONINFORMATION);
            d += AfxLoadString(IDS_DESC_CONFIGURATION_ERROR);
        }
    }
    for (const auto& [key, value] : configuration)
        d += FormatSectionLine(key, value);
    return d;
}

// Either view may be missing, so each is tested on its own.
void CLogDoc::RefreshViews()
{
    if (m_pDetailView)
        m_pDetailView->RefreshSelectedEvent();
    if (m_pSummaryView)
        m_pSummaryView->RefreshResults();
}

// Joins the names of the linked defects, as in "A1, A2". An event without links and a failed call
// both give empty text, so the caller can't tell a failure from having no defects.
QString CLogDoc::DefectLinksText(const vex::IVexLogEventPtr& event) const
{
    if (!event || !m_spLog)
        return {};
    try {
        return m_spLog->DefectLinks(event).join(QStringLiteral(", "));
    } catch (const vex::_com_error&) {
        return {};
    }
}

// Finds or creates a tracker record for each input of the test case and adds its database id to
// the defect's list field. FALSE is returned only when a new input record fails validation, and
// the user has been told by then. TRUE also covers a tracker without test inputs and a test case
// that has none, so the defect goes ahead. Errors not caught here reach the handler in
// SubmitDefect and end the submission.
BOOL CLogDoc::AddTestInputs(defects::DefectSession& session, defects::DefectRecordWrapper& record,
                            const QString& testCaseId)
{
    const QString inputType = AfxLoadString(IDS_T_TEST_INPUT);
    // Whether the tracker keeps test inputs at all: a record of the type is
    // made and dropped unsaved.
    try {
        session.BuildEntity(inputType);
    } catch (const vex::_com_error&) {
        AfxMessageBox(AfxFormatString1(IDS_NO_TEST_INPUT_TYPE, inputType), MB_OK | MB_ICONINFORMATION);
        return TRUE;
    }
    // Tested after the record type, so the message about a tracker without test inputs appears
    // even when the event names no test case.
    if (testCaseId.isEmpty())
        return TRUE;
    const vex::IVexAssetCollectionPtr inputs = GetTestCaseInputs(testCaseId);
    if (!inputs)
        return TRUE;
    const QString idField = AfxLoadString(IDS_F_TEST_INPUT_ID);
    const QString sourceField = AfxLoadString(IDS_F_SOURCE_UID);
    const QString nameField = AfxLoadString(IDS_F_TEST_INPUT_NAME);
    const QString listField = AfxLoadString(IDS_F_TEST_INPUT_LIST);
    const long count = inputs->Count();
    for (long i = 1; i <= count; ++i) {
        const vex::IVexAssetPtr input = Required(inputs->Item(i));
        const QString inputId = input->Key();
        // An input may have no parent; its source id is then left empty instead of a null pointer
        // being followed.
        const vex::IVexAssetPtr source = input->Parent();
        const QString sourceId = source ? source->Key() : QString();

        // The search asks for the database id alone, which makes it column 1 of the result. Both
        // conditions must hold, so an input with the same id but from another source is not taken
        // for this one.
        auto query = session.BuildQuery(inputType);
        query->BuildField(QLatin1String(defects::names::DbId));
        auto& filter = query->BuildFilterOperator(defects::DefectQueryDef::kOperatorAnd);
        filter.BuildFilter(idField, defects::DefectQueryDef::kCompareEqual, inputId);
        filter.BuildFilter(sourceField, defects::DefectQueryDef::kCompareEqual, sourceId);
        auto rows = session.BuildResultSet(query);
        // Counting is switched on before the query runs, because the count is what decides below
        // between using a record and creating one.
        rows->EnableRecordCount();
        rows->Execute();
        qint64 dbid = 0;
        if (rows->GetRecordCount() > 0) {
            // The cursor has to be moved onto the first row before a column can be read. If
            // several records match, the first is used.
            rows->MoveNext();
            dbid = rows->GetColumnValue(1).toLongLong();
        } else {
            auto created = session.BuildEntity(inputType);
            created->SetFieldValue(nameField, input->Name().left(kTestInputNameLength));
            created->SetFieldValue(idField, inputId);
            created->SetFieldValue(sourceField, sourceId);
            // Validate returns the problems as text, and empty text means none. A rejected record
            // is shown to the user and never committed, and the caller drops the defect. Input
            // records committed in earlier passes of the loop are not undone.
            const QString problems = created->Validate();
            if (!problems.isEmpty()) {
                AfxMessageBox(problems, MB_OK | MB_ICONINFORMATION);
                return FALSE;
            }
            const QString refused = created->Commit();
            // Unlike a validation problem, a refused commit is thrown, and SubmitDefect shows its
            // text in its general message.
            if (!refused.isEmpty())
                vex::ThrowError(vex::err::General, refused);
            dbid = created->GetDbId();
        }
        // An id that can't be added to the list field costs only that entry: the user is told, and
        // the loop goes on with the next input.
        try {
            record.AddToListField(listField, QString::number(dbid));
        } catch (const vex::_com_error& e) {
            AfxMessageBox(AfxFormatString2(IDS_TEST_INPUT_NOT_LISTED, listField, e.Description()),
                          MB_OK | MB_ICONINFORMATION);
        }
    }
    return TRUE;
}

// Asks whether to edit a linked defect or submit a new one, opens the tracker session and the
// record, fills the record if it is new, lets the user edit and save it, and then links it to the
// event and copies the files. TRUE is returned only once all of this is done. A cancelled dialog
// gives FALSE, and so does a failure caught here, after a message.
BOOL CLogDoc::SubmitDefect(const vex::IVexLogEventPtr& event)
{
    // Held in an optional so that the busy cursor can be taken down before a message box or form
    // is opened from this method, and put back afterwards.
    std::optional<CWaitCursor> wait;
    try {
        Required(event);
        Required(m_spLog);
        Required(m_spProject);
        bool newDefect = true;
        QString defectName;
        const QStringList links = m_spLog->DefectLinks(event);
        // The question is asked only if the event already has defects. Yes edits one of them, and
        // the selector opens only when there is more than one. No goes on to submit another
        // defect. Cancel, or closing the box, leaves without doing anything.
        if (!links.isEmpty()) {
            switch (AfxMessageBox(IDS_EDIT_EXISTING, MB_YESNOCANCEL)) {
            case IDYES:
                newDefect = false;
                if (links.size() > 1) {
                    CDefectSelectorDlg selector(m_spProject, m_spLog, event);
                    if (selector.DoModal() != IDOK)
                        return FALSE;
                    defectName = selector.GetSelectedDefect();
                } else {
                    defectName = links.first();
                }
                break;
            case IDNO: break;
            default: return FALSE;
            }
        }

        wait.emplace();
        defects::DefectIntegrationPtr integration;
        // Has its own handler so that a failed connection is reported as such and not with the
        // general message at the end.
        try {
            integration = Required(defects::DefectIntegration::Create(m_spProject));
        } catch (const vex::_com_error& e) {
            wait.reset();
            AfxMessageBox(AfxFormatString1(IDS_NO_SESSION, e.Description()), MB_OK | MB_ICONINFORMATION);
            return FALSE;
        }
        const defects::DefectSessionPtr session = integration->Session();
        QString recordType;
        try {
            // A null session is caught here by Required and reported like a missing default type.
            // The name found is used twice: to open the record and to fetch it again after saving.
            recordType = Required(session)->DefaultEntityDefName();
        } catch (const vex::_com_error&) {
            wait.reset();
            AfxMessageBox(IDS_NO_DEFAULT_TYPE, MB_OK | MB_ICONINFORMATION);
            return FALSE;
        }
        session->SetNameValue(QStringLiteral("_Perusa_Mode"), QVariant(true));

        const QString action = AfxLoadString(newDefect ? IDS_ACTION_SUBMIT : IDS_ACTION_MODIFY);
        // A new defect is opened with an empty name, an existing one with the name the user
        // picked.
        const defects::DefectRecordWrapperPtr record =
            Required(integration->OpenRecord(recordType, newDefect ? QString() : defectName, 0, action));
        const auto prop = [&](const char* key) { return GetEventProperty(event, QLatin1String(key)); };

        // Only a new record is filled from the event. An existing one opens with the values it
        // has, so earlier edits are not overwritten.
        if (newDefect) {
            record->SetField(AfxLoadString(IDS_F_DESCRIPTION), AfxLoadString(IDS_DESC_HEADER));
            record->SetField(AfxLoadString(IDS_F_VAPROJECT), m_spProject->ProjectName());
            // The folder is the log's parent and the build is the folder's parent. If either is
            // missing, Required throws and no defect is submitted.
            const vex::IVexAssetPtr folder = Required(m_spLog->Parent());
            const vex::IVexAssetPtr build = Required(folder->Parent());
            record->SetField(AfxLoadString(IDS_F_BUILD), build->Name());
            record->SetField(AfxLoadString(IDS_F_LOG_FOLDER), folder->Name());
            record->SetField(AfxLoadString(IDS_F_LOG), m_spLog->Name());
            session->SetNameValue(AfxLoadString(IDS_V_VPVAR), prop("_Vex36").left(kVpVarLength));
            record->SetField(AfxLoadString(IDS_F_TEST_SCRIPT), prop("_Vex17"));
            record->SetField(AfxLoadString(IDS_F_TEST_SCRIPT_ID), prop("_Vex15"));
            record->SetField(AfxLoadString(IDS_F_TEST_SOURCE_UID), prop("_Vex16"));

            // The test case: the nearest event up the owner chain that names one.
            QString testCase = prop("_Vex8");
            // When the event names a test case itself, the loop body doesn't run. A failed call on
            // the way up ends the search but not the submission, and a name already found is kept.
            try {
                for (vex::IVexLogEventPtr e = event->OwnerEvent(); testCase.isEmpty() && e; e = e->OwnerEvent())
                    testCase = GetEventProperty(e, QStringLiteral("_Vex8"));
            } catch (const vex::_com_error&) {
            }
            record->SetField(AfxLoadString(IDS_F_TEST_CASE_UID), testCase);
            const QString testCaseName = GetTestCaseName(testCase);
            record->SetField(AfxLoadString(IDS_F_TEST_CASE), testCaseName);
            QString custom[3];
            if (!testCaseName.isEmpty()) {
                const vex::IVexAssetPtr asset = Required(m_spProject->AssetByKey(testCase));
                vex::IVexAssetPtr holder;
                // Only the low 16 bits of the property count as the flag: 0x10001 means
                // configured, 0x10000 does not, and a missing property reads as 0. A configured
                // case is fetched again by its own type under the same key, so the custom values
                // come from that asset. For any other type of asset the holder stays null and the
                // custom values stay empty.
                if ((asset->Property(QStringLiteral("Configured")).toInt() & 0xFFFF) != 0 ||
                    asset->Type() == QLatin1String(vex::type::ConfiguredCase))
                    holder = m_spProject->AssetByKey(vex::type::ConfiguredCase, testCase);
                else if (asset->Type() == QLatin1String(vex::type::Case))
                    holder = asset;
                for (int i = 0; holder && i < 3; ++i)
                    custom[i] = holder->Property(QStringLiteral("Custom%1").arg(i + 1)).toString();
            }
            // Written even when empty. The string ids are computed from the first, 35595 to 35597,
            // so the three field names must stay consecutive in the string table.
            for (int i = 0; i < 3; ++i)
                record->SetField(AfxLoadString(IDS_F_CUSTOM1 + UINT(i)), custom[i]);

            // The computer: the nearest event up the parent chain that names one.
            QString computer = prop("_Vex22");
            // The same kind of search as for the test case, but along Parent and not OwnerEvent.
            try {
                for (vex::IVexLogEventPtr e = event->Parent(); computer.isEmpty() && e; e = e->Parent())
                    computer = GetEventProperty(e, QStringLiteral("_Vex22"));
            } catch (const vex::_com_error&) {
            }
            if (!computer.isEmpty()) {
                // A log is no authority on the project's computers: one the
                // project lacks is named in the defect, not added.
                bool known = true;
                try {
                    // The asset itself isn't needed: the lookup is made only to see whether it
                    // throws.
                    m_spProject->AssetByName(vex::type::Computer, computer);
                } catch (const vex::_com_error&) {
                    known = false;
                }
                if (!known) {
                    wait.reset();
                    // The message only informs. The name goes into the defect below whether or not
                    // the project knows the computer.
                    AfxMessageBox(AfxFormatString1(IDS_COMPUTER_NOT_ADDED, computer), MB_OK | MB_ICONINFORMATION);
                    wait.emplace();
                }
            }
            record->SetField(AfxLoadString(IDS_F_COMPUTER), computer);

            const vex::IVexUserPtr user = m_spProject->CurrentUser();
            record->SetField(AfxLoadString(IDS_F_CONTACT), Required(user)->Name());
            // AddTestInputs has already shown the reason, so no second message follows.
            if (!AddTestInputs(*session, *record, testCase)) {
                wait.reset();
                return FALSE;
            }
            record->SetField(AfxLoadString(IDS_F_NOTE_ENTRY), BuildDefectDescription(event));
        }
        wait.reset();

        defects::InstallDefectRecordForm();
        const qint64 dbid = record->EditAndSave(true);
        // An id of 0 means that nothing was saved. The method returns before the link is added, so
        // the log keeps no trace of an abandoned form.
        if (dbid == 0) {
            AfxMessageBox(IDS_NOT_SUBMITTED, MB_OK | MB_ICONINFORMATION);
            if (CWnd* main = AfxGetMainWnd())
                main->BringWindowToTop();
            return FALSE;
        }
        // A new defect has no name here until it is saved, so the record is read back by its
        // database id. The link and the names of the attached files need the display name.
        const defects::DefectEntityPtr saved = session->GetEntityByDbId(recordType, dbid);
        defectName = saved->GetDisplayName();
        // An edited defect was chosen from the event's own links, so adding it again would only
        // repeat one.
        if (newDefect) {
            m_spLog->AddDefectLink(event, defectName);
            m_spLog->CommitChanges();
        }
        // Runs for edited defects as well, so the copies are made again each time such a defect is
        // saved.
        CollectDefectAttachments(event, defectName);
        if (CWnd* main = AfxGetMainWnd())
            main->BringWindowToTop();
        return TRUE;
    } catch (const vex::_com_error& e) {
        wait.reset();
        AfxMessageBox(AfxFormatString1(IDS_COULD_NOT_GENERATE, e.Description()), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
}

// Copies the verification point files of the event, and the companions found for them, into the
// project's attachment folder under names that begin with the defect's name. An event without a
// verification point name has nothing to copy.
void CLogDoc::CollectDefectAttachments(const vex::IVexLogEventPtr& event, const QString& defectName)
{
    if (GetEventProperty(event, QStringLiteral("_Vex36")).isEmpty() || !m_spProject)
        return;
    // Made absolute because the check before each copy compares it with the absolute path of the
    // target's folder.
    const QString folder = QFileInfo(m_spProject->DefectAttachmentFolder()).absoluteFilePath();
    CFileSystem files;
    files.CreateDirectory(folder);
    QString actual, baseline, current;
    FindVerificationPointFiles(event, actual, baseline, current);
    QStringList paths;
    for (const QString& p : {actual, baseline, current}) {
        if (!p.isEmpty())
            paths << p;
    }
    // Goes through the three files again and not through paths, which is growing here. With a
    // current file missing, the order is actual, baseline, companion of actual, companion of
    // baseline.
    for (const QString& p : {actual, baseline, current}) {
        if (p.isEmpty())
            continue;
        const QString companion = FindBaselineFiles(p);
        if (!companion.isEmpty())
            paths << companion;
    }
    const QString prefix = PlainFileNamePart(defectName);
    for (const QString& path : paths) {
        // Where only "/" separates folders, fileName returns all of "C:\logs\a.vp", and the cut
        // below leaves "a.vp". Without a backslash lastIndexOf gives -1, so the cut starts at 0
        // and keeps the whole name.
        QString name = QFileInfo(path).fileName();
        // A name from a log written elsewhere may use the other separator.
        name = name.mid(name.lastIndexOf(u'\\') + 1);
        // Defect "D1" and file "a.vp" give "D1.a.vp", which keeps the files of different defects
        // apart in the shared folder.
        const QString target = QDir(folder).filePath(prefix + u'.' + name);
        // A target that would end up outside the attachment folder is skipped.
        if (QFileInfo(target).absolutePath() != folder)
            continue;
        // Required by the call but not read afterwards, so a copy reported as failed doesn't keep
        // the remaining files from being tried.
        int cause = 0;
        files.CopyFile(path, target, cause, kCopyChunk);
    }
}
