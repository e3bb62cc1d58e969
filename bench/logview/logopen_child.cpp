// One log opened by a process of its own, as a user's first open after
// start-up: log in over a fresh connection, then time the command from the
// moment it is given to both tabs of the window drawn. Prints
//   open_ms=<ms> peak_kb=<peak resident of this process> rows=<grid rows>
// and exits. Used by bench_logview; run by hand as
//   bench_logopen_child <project.cwp> <log name>
#include "app/testlogopener.h"
#include "app/zandorapp.h"
#include "logview/logchildwnd.h"
#include "logview/logdetailview.h"
#include "logview/logdoc.h"
#include "logview/logsummaryview.h"
#include "platform/controls/eventtree.h"
#include "platform/controls/resultsgrid.h"
#include "platform/vex/vexserver.h"
#include "platform/win/mdiframewnd.h"
#include "platform/win/multidocdelayloadtemplate.h"
#include "platform/win/statusbar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class CChildFrame : public CMDIFrameWnd {
public:
    CStatusBar m_wndStatusBar;

protected:
    BOOL OnCreate(CCreateContext*) override
    {
        static const UINT indicators[] = {0, 0, 0};
        return m_wndStatusBar.Create(this) && m_wndStatusBar.SetIndicators(indicators, 3);
    }
};

// VmHWM: the most this process has held resident, in KiB.
long PeakKilobytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <project.cwp> <log name>\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    setenv("XDG_RUNTIME_DIR", qPrintable(home.path()), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home.path()), 1);
    QApplication qapp(argc, argv);
    const QString project = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QString password = qEnvironmentVariable("CASEWRIGHT_BENCH_PASSWORD");

    auto app = std::make_unique<CZandorApp>();
    app->SetProfilePath(home.filePath("profile.ini"));
    vex::IVexServerPtr server = vex::CreateVexServer();
    server->Login(false, project, "admin", password, 1);
    app->m_spServer = server;
    auto* frame = new CChildFrame;
    frame->LoadFrame(1217);
    app->m_pMainWnd = frame;
    frame->GetWidget()->resize(1024, 768);
    frame->GetWidget()->show();
    auto* tmpl = new CMultiDocDelayLoadTemplate(1218, RUNTIME_CLASS(CLogDoc), RUNTIME_CLASS(CLogChildWnd),
                                                RUNTIME_CLASS(CLogSummaryView));
    CTestLogOpener::SetLogTemplate(tmpl);
    QApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    CLogDoc* doc = CTestLogOpener::OpenTestLogByName("Scale", "Load", name);
    auto* w = doc ? dynamic_cast<CLogChildWnd*>(doc->GetViews().front()->GetParentFrame()) : nullptr;
    if (!w) {
        std::fprintf(stderr, "log %s did not open\n", qPrintable(name));
        return 1;
    }
    // Both tabs drawn, as a person switching between them would see them.
    QApplication::processEvents();
    w->GetSubWindow()->repaint();
    w->GetSummaryView()->GetGrid()->grab();
    w->GetDetailView()->GetTree()->grab();
    const double ms = clock.nsecsElapsed() / 1e6;
    std::printf("open_ms=%.3f peak_kb=%ld rows=%d\n", ms, PeakKilobytes(), int(w->GetSummaryView()->GetGrid()->RowCount()));
    std::fflush(stdout);
    // The process ends here: its teardown is no part of what the user waits for.
    std::_Exit(0);
}
