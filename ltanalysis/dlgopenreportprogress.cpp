/*
 * A modeless dialog with a progress bar that a working reader drives from its own thread of
 * control. Create shows it and returns at once; the reader then calls SetProgress, which also lets
 * the pending paint events run.
 */
#include "ltanalysis/dlgopenreportprogress.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

CDlgOpenReportProgress::CDlgOpenReportProgress(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Progress Dialog"));
    auto* layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("4004"));
    layout->addWidget(m_bar);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
}

bool CDlgOpenReportProgress::Create()
{
    setModal(false);
    m_bar->setValue(m_position);
    show();
    return true;
}

void CDlgOpenReportProgress::SetProgress(long long pos, long long range)
{
    // Large outputs are scaled to the bar's range, never wrapped.
    const int maxBar = 1 << 30;
    const long long r = std::max<long long>(range, 0);
    // A range of 2^32 gives k = 0.25, so position 2^31 is drawn at 2^29 of 2^30. Smaller ranges
    // keep k = 1.
    const double k = r > maxBar ? double(maxBar) / double(r) : 1.0;
    m_bar->setRange(0, int(double(r) * k));
    m_bar->setValue(int(double(std::clamp<long long>(pos, 0, r)) * k));
    // Leaving out user input keeps clicks and keys from starting commands in mid-read.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
