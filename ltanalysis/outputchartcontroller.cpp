/*
 * Connects one chart to its output data: it fills and redraws the chart and handles the mouse and
 * keys over it through an event filter. For Response outputs, Fill, the resource dialog and the R
 * key go through RedrawKeepingAxes, which keeps the time axis of the first fill in m_axes; Replot
 * builds the chart directly. The names of pinned points gather in m_names and are cleared together
 * with the pins.
 */
#include "ltanalysis/outputchartcontroller.h"

#include "ltanalysis/anaresourcegraph.h"
#include "ltanalysis/dlganashowresource.h"

#include <QChartView>
#include <QKeyEvent>
#include <QMouseEvent>

COutputChartController::COutputChartController(CChart2D& chart, const CAnaReportOutputData& data,
                                               CAnaResourceGraph* resources, QObject* parent)
    : QObject(parent), m_chart(&chart), m_data(data), m_resources(resources)
{
    // Qt delivers mouse events to the viewport and keys to the view that has the focus, so the
    // filter sits on both.
    if (QChartView* view = chart.View()) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    // The chart may go first (its window closed): the controller then
    // leaves it alone.
    connect(&chart, &QObject::destroyed, this, [this] { m_chart = nullptr; });
}

COutputChartController::~COutputChartController()
{
    if (m_chart && m_chart->View()) {
        m_chart->View()->removeEventFilter(this);
        m_chart->View()->viewport()->removeEventFilter(this);
    }
}

const ResourceOverlay* COutputChartController::OverlayOrNull() const
{
    return m_data.nDataKind == GDK_RESPONSE ? &m_overlay : nullptr;
}

void COutputChartController::Fill()
{
    if (!m_chart)
        return;
    if (m_data.nDataKind == GDK_RESPONSE)
        RedrawKeepingAxes(*m_chart, m_data, OverlayOrNull(), m_axes);
    else
        BuildOutputChart(*m_chart, m_data);
}

void COutputChartController::Replot()
{
    ClearPointInfo();
    if (m_chart)
        BuildOutputChart(*m_chart, m_data, OverlayOrNull());
}

bool COutputChartController::ShowResource(CWnd* parent)
{
    if (m_data.nDataKind != GDK_RESPONSE)
        return false;
    CAnaResourceGraph none;
    // The chart could go away while the dialog runs, so m_chart is tested after it returns.
    // Without a resource graph the dialog gets an empty one.
    if (!ShowResourceDialog(parent, m_resources ? *m_resources : none, m_overlay) || !m_chart)
        return false;
    RedrawKeepingAxes(*m_chart, m_data, &m_overlay, m_axes);
    return true;
}

void COutputChartController::ClearPointInfo()
{
    if (m_chart)
        m_chart->ClearTextAreas();
    m_names.clear();
}

bool COutputChartController::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_chart)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
        if (e->button() == Qt::LeftButton && (e->modifiers() & both) == both) {
            const QPoint at = m_chart->View()->viewport()->mapTo(m_chart, e->position().toPoint());
            // The click is consumed either way; the signal is left out when it hit a point past
            // the shown rows.
            if (AddOutputPointInfo(*m_chart, m_data, at, m_names))
                emit pointInfoClicked();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        if (m_data.nDataKind != GDK_RESPONSE)
            break;
        const QPoint at = m_chart->View()->viewport()->mapTo(m_chart, static_cast<QMouseEvent*>(event)->position().toPoint());
        const QString text = ResourceReadout(*m_chart, at);
        // Signalled on a change of text alone, so moving off a counter point sends one empty text
        // and further moves there send nothing.
        if (text != m_readout) {
            m_readout = text;
            emit readoutChanged(text);
        }
        break;
    }
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Before the first fill no axis is saved, and R does nothing.
        if (m_data.nDataKind == GDK_RESPONSE && key == Qt::Key_R && m_axes.saved)
            RedrawKeepingAxes(*m_chart, m_data, &m_overlay, m_axes);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
