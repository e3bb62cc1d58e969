/*
 * Writes a record to the clipboard in two formats, plain text and a private marker, and recognises
 * it again by comparing the two. Clearing needs both that match and the kind digit at the end, so
 * other clipboard content is left alone.
 */
#include "app/clipboardrecord.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

const char* const CClipboardRecord::kMarkerFormat = "application/x-casewright-record";

void CClipboardRecord::Write(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(kMarkerFormat, text.toUtf8());
    // The clipboard takes ownership of data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

QString CClipboardRecord::ReadText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() ? data->text() : QString();
}

bool CClipboardRecord::IsOwnRecord()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText() || !data->hasFormat(kMarkerFormat))
        return false;
    // The marker must describe the very text on the clipboard.
    return QString::fromUtf8(data->data(kMarkerFormat)) == data->text();
}

bool CClipboardRecord::HasRecordKindTail(const QString& text)
{
    const int comma = int(text.lastIndexOf(','));
    // Without a comma the whole text counts as the tail: "a,b,2" and "2" both pass.
    const QString tail = comma < 0 ? text : text.mid(comma + 1);
    return tail == "1" || tail == "2";
}

bool CClipboardRecord::ClearIfOwnRecord()
{
    if (!IsOwnRecord() || !HasRecordKindTail(ReadText()))
        return false;
    QGuiApplication::clipboard()->clear();
    return true;
}
