#include "platform/defectsui/defecttrackerwindow.h"

#include "platform/defects/defectintegration.h"
#include "platform/defects/form/defectrecordform.h"
#include "platform/secret/secret.h"
#include "platform/vex/comerror.h"
#include "platform/win/messagebox.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

using defects::DefectRecord;
using defects::FieldKind;

namespace {

constexpr const char* kAnyField = "(any field)";

// The columns the list shows for a type after the record's name.
QStringList ColumnsOf(const QString& type)
{
    if (type == QLatin1String(defects::names::Defect))
        return {defects::names::Headline, defects::names::State, defects::names::Severity, defects::names::Log};
    QStringList columns;
    if (const auto* def = defects::FindRecordType(type))
        for (const auto& f : def->fields)
            if (f.kind == FieldKind::Text && columns.size() < 4)
                columns << f.name;
    return columns;
}

QString ErrorText(const vex::_com_error& e)
{
    return e.Description().isEmpty() ? QStringLiteral("The defect database reported error #%1.").arg(e.Number())
                                     : e.Description();
}

// File > Log On: a project file, a user and a password.
class LogOnDialog : public QDialog
{
public:
    explicit LogOnDialog(QWidget* parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("LogOnDialog"));
        setWindowTitle(QStringLiteral("Log On"));
        auto* form = new QFormLayout(this);
        project = new QLineEdit(this);
        project->setObjectName(QStringLiteral("Project"));
        user = new QLineEdit(this);
        user->setObjectName(QStringLiteral("User"));
        password = new QLineEdit(this);
        password->setObjectName(QStringLiteral("Password"));
        password->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("P&roject file:"), project);
        form->addRow(QStringLiteral("&User:"), user);
        form->addRow(QStringLiteral("&Password:"), password);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    ~LogOnDialog() override { password->clear(); }
    QLineEdit* project;
    QLineEdit* user;
    QLineEdit* password;
};

} // namespace

CDefectTrackerWindow::CDefectTrackerWindow(QWidget* parent)
    : CStatefulMainWindow(QStringLiteral("DefectTracker"), QStringLiteral("TrackerWindow"), parent)
{
    setObjectName(QStringLiteral("DefectTrackerWindow"));
    setWindowTitle(QStringLiteral("Casewright Defect Tracker"));
    defects::InstallDefectRecordForm();

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* logOn = file->addAction(QStringLiteral("&Log On..."), this, [this] { OnLogOn(); });
    logOn->setObjectName(QStringLiteral("LogOn"));
    QAction* newDefect = file->addAction(QStringLiteral("&New Defect..."), this, [this] { OnNewDefect(); });
    newDefect->setObjectName(QStringLiteral("NewDefect"));
    newDefect->setShortcut(QKeySequence::New);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("Exit"));
    exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    QMenu* record = menuBar()->addMenu(QStringLiteral("&Record"));
    QAction* open = record->addAction(QStringLiteral("&Open"), this, [this] { OnOpenSelected(); });
    open->setObjectName(QStringLiteral("OpenRecord"));
    QAction* find = record->addAction(QStringLiteral("&Find"), this, [this] { OnFind(); });
    find->setObjectName(QStringLiteral("Find"));
    find->setShortcut(QKeySequence(Qt::Key_F5));
    m_sessionCommands = {newDefect, open, find};

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* query = new QHBoxLayout;
    m_type = new QComboBox(central);
    m_type->setObjectName(QStringLiteral("RecordType"));
    for (const auto& t : defects::RecordTypes())
        m_type->addItem(t.name);
    m_field = new QComboBox(central);
    m_field->setObjectName(QStringLiteral("Field"));
    m_value = new QLineEdit(central);
    m_value->setObjectName(QStringLiteral("Value"));
    m_value->setPlaceholderText(QStringLiteral("value"));
    m_contains = new QLineEdit(central);
    m_contains->setObjectName(QStringLiteral("Contains"));
    m_contains->setPlaceholderText(QStringLiteral("text it contains"));
    auto* findButton = new QPushButton(QStringLiteral("&Find"), central);
    findButton->setObjectName(QStringLiteral("FindButton"));
    query->addWidget(new QLabel(QStringLiteral("Type:"), central));
    query->addWidget(m_type);
    query->addWidget(m_field);
    query->addWidget(new QLabel(QStringLiteral("="), central));
    query->addWidget(m_value, 1);
    query->addWidget(m_contains, 1);
    query->addWidget(findButton);
    layout->addLayout(query);
    m_results = new QTableWidget(0, 0, central);
    m_results->setObjectName(QStringLiteral("Results"));
    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->verticalHeader()->hide();
    m_results->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_results, 1);
    setCentralWidget(central);
    m_status = new QLabel(QStringLiteral("Not logged on."), this);
    m_status->setObjectName(QStringLiteral("Status"));
    statusBar()->addWidget(m_status, 1);

    connect(findButton, &QPushButton::clicked, this, [this] { OnFind(); });
    connect(m_value, &QLineEdit::returnPressed, this, [this] { OnFind(); });
    connect(m_contains, &QLineEdit::returnPressed, this, [this] { OnFind(); });
    connect(m_type, &QComboBox::currentTextChanged, this, [this] {
        UpdateFields();
        OnFind();
    });
    connect(m_results, &QTableWidget::cellActivated, this, [this] { OnOpenSelected(); });
    UpdateFields();
    ShowStatus();
    resize(900, 560);
    RestoreState();
}

CDefectTrackerWindow::~CDefectTrackerWindow() = default;

bool CDefectTrackerWindow::Run(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const vex::_com_error& e) {
        AfxMessageBox(ErrorText(e), MB_ICONEXCLAMATION);
    }
    return false;
}

bool CDefectTrackerWindow::LogOn(const vex::IVexServerPtr& server, const QString& expectedDatabase)
{
    defects::DefectSessionPtr session;
    if (!Run([&] { session = defects::DefectSession::Logon(server); }))
        return false;
    if (!expectedDatabase.isEmpty() && session->DatabaseName().compare(expectedDatabase, Qt::CaseInsensitive) != 0) {
        AfxMessageBox(QStringLiteral("The project uses the defect database %1, not %2.")
                          .arg(session->DatabaseName(), expectedDatabase),
                      MB_ICONEXCLAMATION);
        return false;
    }
    m_server = server;
    SetSession(session);
    return true;
}

void CDefectTrackerWindow::SetSession(defects::DefectSessionPtr session)
{
    m_session = std::move(session);
    ShowStatus();
    OnFind();
}

void CDefectTrackerWindow::ShowStatus()
{
    for (QAction* a : m_sessionCommands)
        a->setEnabled(bool(m_session));
    if (!m_session) {
        m_status->setText(QStringLiteral("Not logged on."));
        setWindowTitle(QStringLiteral("Casewright Defect Tracker"));
        return;
    }
    m_status->setText(QStringLiteral("Defect database %1, user %2").arg(m_session->DatabaseName(), m_session->UserName()));
    setWindowTitle(m_session->DatabaseName() + QStringLiteral(" - Casewright Defect Tracker"));
}

void CDefectTrackerWindow::UpdateFields()
{
    const QSignalBlocker block(m_field);
    m_field->clear();
    m_field->addItem(QString::fromLatin1(kAnyField));
    m_field->addItem(QString::fromLatin1(defects::names::DbId));
    if (const auto* def = defects::FindRecordType(m_type->currentText()))
        for (const auto& f : def->fields)
            if (f.kind != FieldKind::List)
                m_field->addItem(f.name);
}

void CDefectTrackerWindow::OnFind()
{
    m_results->setRowCount(0);
    if (!m_session)
        return;
    defects::RecordQuery query;
    query.type = m_type->currentText();
    const QString field = m_field->currentText();
    if (field != QLatin1String(kAnyField))
        query.conditions.append({field, m_value->text()});
    query.textContains = m_contains->text();
    QList<DefectRecord> rows;
    if (!Run([&] { rows = m_session->Store()->Query(query); }))
        return;
    const QStringList columns = ColumnsOf(query.type);
    QStringList headers{QStringLiteral("ID")};
    for (const QString& c : columns)
        headers << QString(c).replace(u'_', u' ');
    headers << QStringLiteral("Submitted by");
    m_results->setColumnCount(int(headers.size()));
    m_results->setHorizontalHeaderLabels(headers);
    m_results->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        auto* id = new QTableWidgetItem(rows[r].displayName);
        id->setData(Qt::UserRole, rows[r].dbid);
        m_results->setItem(r, 0, id);
        for (int c = 0; c < columns.size(); ++c)
            m_results->setItem(r, c + 1, new QTableWidgetItem(rows[r].Field(columns[c])));
        m_results->setItem(r, int(columns.size()) + 1, new QTableWidgetItem(rows[r].submitter));
    }
    // The first field (the headline of a defect) takes the room left.
    m_results->resizeColumnsToContents();
    m_results->horizontalHeader()->setStretchLastSection(false);
    m_results->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    if (!rows.isEmpty())
        m_results->selectRow(0);
    m_status->setText(QStringLiteral("Defect database %1, user %2: %3 record(s)")
                          .arg(m_session->DatabaseName(), m_session->UserName())
                          .arg(rows.size()));
}

QStringList CDefectTrackerWindow::ShownRecords() const
{
    QStringList names;
    for (int r = 0; r < m_results->rowCount(); ++r)
        names << m_results->item(r, 0)->text();
    return names;
}

void CDefectTrackerWindow::OpenRecord(const defects::DefectEntityPtr& record, const char* action)
{
    defects::DefectRecordWrapper wrapper(m_session, record, QString::fromLatin1(action));
    qint64 saved = 0;
    if (Run([&] { saved = wrapper.EditAndSave(); }) && saved != 0)
        OnFind();
}

void CDefectTrackerWindow::OnNewDefect()
{
    if (!m_session)
        return;
    defects::DefectEntityPtr record;
    if (Run([&] { record = m_session->BuildEntity(m_session->DefaultEntityDefName()); }))
        OpenRecord(record, defects::DefectIntegration::kSubmit);
}

void CDefectTrackerWindow::OnOpenSelected()
{
    if (!m_session)
        return;
    const auto rows = m_results->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const qint64 dbid = m_results->item(rows.first().row(), 0)->data(Qt::UserRole).toLongLong();
    defects::DefectEntityPtr record;
    if (Run([&] { record = m_session->GetEntityByDbId(m_type->currentText(), dbid); }))
        OpenRecord(record, defects::DefectIntegration::kModify);
}

void CDefectTrackerWindow::OnLogOn()
{
    LogOnDialog dialog(this);
    if (m_server)
        dialog.project->setText(m_server->ProjectPath());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString password = dialog.password->text();
    dialog.password->clear();
    vex::IVexServerPtr server;
    const bool loggedIn = Run([&] {
        server = vex::CreateVexServer();
        server->Login(false, dialog.project->text(), dialog.user->text(), password, 1);
    });
    secret::Wipe(password);
    if (loggedIn)
        LogOn(server);
}
