#include "app/somedoc.h"

#include "app/printabletextview.h"
#include "platform/durable/boundedread.h"
#include "platform/win/framewnd.h"
#include "platform/win/messagebox.h"
#include "platform/win/winapp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringDecoder>

BEGIN_MESSAGE_MAP(CSomeDoc, CRichEditDoc)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CSomeDoc::CSomeDoc() = default;

BOOL CSomeDoc::OnOpenDocument(const QString& path)
{
    m_strFilePath = path;
    LoadTextFile();
    // Opening always succeeds: an unreadable file gives an empty window.
    return TRUE;
}

QString CSomeDoc::TextOfBytes(QByteArray bytes)
{
    // Text mode: a carriage return before a line feed is dropped.
    bytes.replace("\r\n", "\n");
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes); // not UTF-8: show the bytes as Latin-1
    return ConvertText(text);
}

QString CSomeDoc::ConvertText(const QString& text)
{
    constexpr int kPiece = 255;
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    int pos = 0;
    while (pos < text.size()) {
        const int lf = text.indexOf('\n', pos);
        const int lineEnd = lf < 0 ? int(text.size()) : lf + 1; // one past the line feed
        const int take = std::min(kPiece, lineEnd - pos);
        QStringView piece = QStringView(text).mid(pos, take);
        pos += take;
        if (piece.endsWith('\n'))
            piece.chop(1);
        out += piece;
        out += QLatin1String("\r\n");
    }
    return out;
}

int CSomeDoc::LoadTextFile()
{
    m_strPathCopy = m_strFilePath;
    QByteArray bytes;
    QString why;
    const auto read = durable::ReadBoundedFile(m_strFilePath, kMaxTextFileBytes, bytes, &why);
    if (read != durable::ReadResult::Ok) {
        // A FIFO, a device or a huge file is named, not read: say why.
        if (read == durable::ReadResult::NotRegular || read == durable::ReadResult::TooLarge)
            AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
        // The window stays empty, and read-only like any text window.
        if (CRichEditView* view = GetView())
            view->SetReadOnly(TRUE);
        return -1;
    }
    m_strConverted = TextOfBytes(bytes);

    if (CRichEditView* view = GetView()) {
        m_pTextView = view;
        view->SetReadOnly(TRUE);
        view->SetFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        QString shown = m_strConverted;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (shown.endsWith('\n'))
            shown.chop(1); // the last line end starts no further line
        view->SetWindowText(shown);
    }
    return 0;
}

void CSomeDoc::OnHelp()
{
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetWidget() && main->GetWidget()->isActiveWindow())
        main->SendMessage(WM_COMMANDHELP, 0, 0);
}
