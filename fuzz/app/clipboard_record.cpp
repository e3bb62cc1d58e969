// The program's clipboard records: any text with any marker beside it is
// told apart from our own records, and only ours are cleared.
#include "app/clipboardrecord.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_clipboard_record";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    // The first byte splits the rest into the text and the marker's data.
    if (size == 0)
        return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    const char* rest = reinterpret_cast<const char*>(data + 1);
    auto* mime = new QMimeData;
    mime->setText(QString::fromUtf8(rest, qsizetype(split)));
    if (size - 1 > split || (data[0] & 1))
        mime->setData(CClipboardRecord::kMarkerFormat, QByteArray(rest + split, qsizetype(size - 1 - split)));
    QGuiApplication::clipboard()->setMimeData(mime);
    const bool own = CClipboardRecord::IsOwnRecord();
    const bool tail = CClipboardRecord::HasRecordKindTail(CClipboardRecord::ReadText());
    if (CClipboardRecord::ClearIfOwnRecord() != (own && tail))
        std::abort();
    return 0;
}
