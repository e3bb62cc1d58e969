/*
 * Builds a small modal dialog in code and uses it to edit the three public values for start, count
 * and interval. DoModal copies the members into the controls and runs the dialog. OK checks the
 * count and copies the controls back, while Cancel leaves the members as they were. Each input
 * control and button carries its numeric id as object name, which is how Button finds one.
 */
#include "tpreports/dateselectiondlg.h"

#include "platform/win/messagebox.h"
#include "tpreports/updown.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

CDateSelectionDlg::CDateSelectionDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Period"));
    const QFontMetrics fm(font());
    // The size is given in dialog units, a quarter of the average character width by an eighth of
    // the font height. With a width of 6 and a height of 16 this gives 223 by 178 pixels. The
    // lower bound of 1 keeps the size from becoming zero.
    resize(149 * std::max(1, fm.averageCharWidth()) / 4, 89 * std::max(1, fm.height()) / 8);

    auto* grid = new QGridLayout(this);
    auto* startLabel = new QLabel(QStringLiteral("Start Date:"), this);
    m_start = new QDateEdit(this);
    m_start->setObjectName(QString::number(IDC_START));
    m_start->setCalendarPopup(true);
    m_start->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    startLabel->setBuddy(m_start);
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(m_start, 0, 1);

    auto* countLabel = new QLabel(QStringLiteral("# Intervals"), this);
    m_count = new QLineEdit(this);
    m_count->setObjectName(QString::number(IDC_COUNT));
    // Digits only, but an empty text and a number too large for an int still pass, so OnOK has to
    // test the conversion.
    m_count->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_count));
    countLabel->setBuddy(m_count);
    // The up-down control spins the number within 1..16; typing is free.
    auto* spin = new CUpDown(m_count, kMinCount, kMaxCount, this);
    spin->setObjectName(QString::number(IDC_SPIN));
    m_spin = spin;
    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(0);
    countRow->addWidget(m_count);
    countRow->addWidget(spin);
    grid->addWidget(countLabel, 1, 0);
    grid->addLayout(countRow, 1, 1);

    auto* intervalLabel = new QLabel(QStringLiteral("Interval"), this);
    m_interval = new QComboBox(this);
    m_interval->setObjectName(QString::number(IDC_INTERVAL));
    m_interval->setEditable(false);
    intervalLabel->setBuddy(m_interval);
    grid->addWidget(intervalLabel, 2, 0);
    grid->addWidget(m_interval, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::number(IDC_OK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QString::number(IDC_CANCEL));
    // Keeps Cancel from taking over the Enter key from OK when it has the focus.
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &CDateSelectionDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

CDateSelectionDlg::~CDateSelectionDlg() = default;

// The position in this list is what m_nInterval holds, so 2 means months; changing the order
// changes the meaning of values that callers keep.
QStringList CDateSelectionDlg::IntervalTexts()
{
    return {QStringLiteral("Day(s)"), QStringLiteral("Week(s)"), QStringLiteral("Month(s)"),
            QStringLiteral("Quarter(s)"), QStringLiteral("Year(s)")};
}

// Null when no push button has this id, as for IDC_COUNT, which names a line edit.
QPushButton* CDateSelectionDlg::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

int CDateSelectionDlg::DoModal()
{
    // Filling happens at each call and not in the constructor, so members set after construction
    // are shown.
    OnInitDialog();
    return exec();
}

void CDateSelectionDlg::OnInitDialog()
{
    m_interval->clear();
    m_interval->addItems(IntervalTexts());
    m_interval->setCurrentIndex(0);
    // With another state text the interval goes back to the first entry, while count and date keep
    // what the controls already hold.
    if (m_strState == ValidState()) {
        // A position outside the list leaves the first entry selected.
        if (m_nInterval >= 0 && m_nInterval < m_interval->count())
            m_interval->setCurrentIndex(m_nInterval);
        m_count->setText(QString::number(m_nCount));
        m_start->setDate(m_startDate.isValid() ? m_startDate.date() : QDate::currentDate());
    }
    m_count->setFocus();
    m_count->selectAll();
}

void CDateSelectionDlg::OnOK()
{
    bool ok = false;
    const int n = m_count->text().toInt(&ok);
    // Nothing has been written to the members yet, so a refused count leaves the presets intact
    // and the dialog open.
    if (!ok) {
        AfxMessageBox(QStringLiteral("Please enter an integer."), MB_ICONEXCLAMATION);
        m_count->setFocus();
        m_count->selectAll();
        return;
    }
    m_nInterval = m_interval->currentIndex();
    m_nCount = n;
    // The picker holds the date; the time of day of the preset stays.
    const QTime time = m_startDate.isValid() ? m_startDate.time() : QTime(0, 0);
    // A preset at 14:30 keeps 14:30 when the user picks another day; an invalid preset gives
    // midnight local time.
    m_startDate = QDateTime(m_start->date(), time, m_startDate.isValid() ? m_startDate.timeSpec() : Qt::LocalTime);
    m_strState = ValidState();
    accept();
}
