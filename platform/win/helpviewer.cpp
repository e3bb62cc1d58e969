/*
 * Shows HTML help in a single window that is made on demand and used again. Show checks the help
 * file, turns the command and context number into a page URL and hands it to the window together
 * with the contents page; ShowPage skips the lookup. Paths that start with a colon are Qt
 * resources and become qrc URLs, which PathOf turns back for file tests. Closing the window
 * deletes it, the QPointer in Viewer becomes null, and the next request makes a new one.
 */
#include "platform/win/helpviewer.h"

#include "platform/win/windowstate.h"
#include "resources/resourcestore.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>

namespace {

QUrl UrlOf(const QString& path)
{
    // ":/help/a.html" becomes "qrc:/help/a.html". A file path is made absolute, so it no longer
    // depends on the working directory.
    if (path.startsWith(u':'))
        return QUrl(QStringLiteral("qrc") + path);
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

// Resource and file paths as QFile opens them.
QString PathOf(const QUrl& url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return u':' + url.path();
    return url.toLocalFile();
}

class HelpWindow : public CStatefulMainWindow
{
public:
    HelpWindow() : CStatefulMainWindow(QStringLiteral("Help"), QStringLiteral("HelpViewer"))
    {
        setObjectName(QStringLiteral("HelpViewer"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Casewright Help"));
        m_browser = new QTextBrowser(this);
        m_browser->setObjectName(QStringLiteral("HelpPage"));
        // Links to the web open in the system's browser instead of in this window.
        m_browser->setOpenExternalLinks(true);
        setCentralWidget(m_browser);
        QToolBar* bar = addToolBar(QStringLiteral("Help"));
        bar->setObjectName(QStringLiteral("HelpBar"));
        bar->setMovable(false);
        QAction* contents = bar->addAction(QStringLiteral("&Contents"));
        contents->setObjectName(QStringLiteral("HelpContents"));
        QAction* back = bar->addAction(QStringLiteral("&Back"));
        back->setObjectName(QStringLiteral("HelpBack"));
        back->setShortcut(QKeySequence::Back);
        QAction* forward = bar->addAction(QStringLiteral("&Forward"));
        forward->setObjectName(QStringLiteral("HelpForward"));
        forward->setShortcut(QKeySequence::Forward);
        QAction* close = new QAction(this);
        close->setShortcut(QKeySequence(Qt::Key_Escape));
        // The action has no button or menu item, so its Escape key works only once the window
        // itself holds it.
        addAction(close);
        // Both start disabled, since the browser's signals enable them only when there is history
        // to move through.
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(contents, &QAction::triggered, this, [this] {
            // The contents page is not known until the first Open.
            if (m_contents.isValid())
                m_browser->setSource(m_contents);
        });
        connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
        connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
        connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
        connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
        connect(close, &QAction::triggered, this, &QWidget::close);
        // The window title follows each page change; a page without a title leaves the plain name.
        connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
            const QString title = m_browser->documentTitle();
            setWindowTitle(title.isEmpty() ? QStringLiteral("Casewright Help")
                                           : QStringLiteral("Casewright Help - ") + title);
        });
        resize(720, 560);
        // Runs last, so that a restored state can replace the default size and finds the tool bar
        // in place.
        RestoreState();
    }

    void Open(const QUrl& page, const QUrl& contents)
    {
        m_contents = contents;
        // Setting the same source again would not read the page anew; reload does.
        if (m_browser->source() == page)
            m_browser->reload();
        else
            m_browser->setSource(page);
        show();
        // The window may already be open behind others, where show alone would not bring it
        // forward.
        raise();
        activateWindow();
    }

    QTextBrowser* m_browser = nullptr;
    QUrl m_contents;
};

QPointer<HelpWindow>& Viewer()
{
    static QPointer<HelpWindow> viewer;
    return viewer;
}

HelpWindow* OpenViewer()
{
    if (!Viewer())
        Viewer() = new HelpWindow;
    return Viewer();
}

} // namespace

bool CHelpViewer::CanShow(const QString& helpFile)
{
    if (helpFile.startsWith(u':'))
        CResourceStore::Instance(); // the compiled-in pages are there from then on
    return helpFile.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) && QFileInfo(helpFile).isFile();
}

QUrl CHelpViewer::PageOfContext(const QString& helpFile, DWORD context)
{
    const QUrl contents = UrlOf(helpFile);
    // 0 stands for no context. Every failure below also ends at the contents page, so the caller
    // always gets a URL.
    if (context == 0)
        return contents;
    QFile map(QFileInfo(helpFile).path() + QStringLiteral("/contexts.txt"));
    if (!map.open(QIODevice::ReadOnly | QIODevice::Text))
        return contents;
    while (!map.atEnd()) {
        const QString line = QString::fromUtf8(map.readLine(4096)).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        // A line is a number and a page; a page name with a space makes three parts, and the line
        // is skipped.
        if (parts.size() != 2)
            continue;
        bool ok = false;
        // Base 0 accepts decimal and hexadecimal, so "16" and "0x10" both match context 16, while
        // "010" is octal 8. The wide type keeps a number beyond 32 bits from matching by
        // truncation.
        const qulonglong number = parts[0].toULongLong(&ok, 0);
        if (!ok || number != context)
            continue;
        // Only a page of the manual itself: a plain file name and an anchor.
        const QString page = parts[1].section(u'#', 0, 0);
        // "intro.html#top" gives the page "intro.html"; "#top" gives an empty one. The first line
        // with the right number decides, even when its page is refused.
        if (page.isEmpty() || page.contains(u'/') || page.contains(u'\\') || page.startsWith(u'.'))
            return contents;
        // Resolved beside the contents page: "qrc:/help/a.html" and "b.html" give
        // "qrc:/help/b.html".
        QUrl url = contents.resolved(QUrl(page));
        if (!QFileInfo(PathOf(url)).isFile())
            return contents;
        const QString anchor = parts[1].section(u'#', 1);
        if (!anchor.isEmpty())
            url.setFragment(anchor);
        return url;
    }
    return contents;
}

QWidget* CHelpViewer::Show(const QString& helpFile, DWORD data, UINT command)
{
    // Handled before the file check, so that closing works whatever helpFile holds.
    if (command == HELP_QUIT) {
        CloseAll();
        return nullptr;
    }
    if (!CanShow(helpFile))
        return nullptr;
    const QUrl contents = UrlOf(helpFile);
    QUrl page = contents;
    if (command == HELP_CONTEXT)
        page = PageOfContext(helpFile, data);
    else if (command != HELP_FINDER && command != HELP_INDEX)
        return nullptr;
    // Reached only when there is a page to show, so a refused request opens no empty window.
    HelpWindow* viewer = OpenViewer();
    viewer->Open(page, contents);
    return viewer;
}

QWidget* CHelpViewer::ShowPage(const QString& page)
{
    if (!CanShow(page))
        return nullptr;
    HelpWindow* viewer = OpenViewer();
    const QUrl url = UrlOf(page);
    // A page opened from a manual keeps that manual's contents; in a new viewer the page serves as
    // its own contents.
    viewer->Open(url, viewer->m_contents.isValid() ? viewer->m_contents : url);
    return viewer;
}

QWidget* CHelpViewer::Window() { return Viewer(); }

QTextBrowser* CHelpViewer::Browser() { return Viewer() ? Viewer()->m_browser : nullptr; }

QUrl CHelpViewer::CurrentPage() { return Viewer() ? Viewer()->m_browser->source() : QUrl(); }

// Without a viewer this deletes null, which does nothing; otherwise the QPointer clears itself.
void CHelpViewer::CloseAll()
{
    // Deleted here, not later: the viewer must not outlive the application
    // object that asked for it.
    delete Viewer().data();
}
