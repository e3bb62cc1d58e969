// The program's own clipboard records. The test-asset and suite records are
// plain text lines ending in a kind digit ("path,type,1", "key,type,2");
// each is written with a private marker format beside the text, so that the
// main frame's clean-up at close can tell our record from another program's
// text that merely looks alike.
#pragma once

#include <QString>

class CClipboardRecord {
public:
    // The marker's MIME type; its data is the record's text.
    static const char* const kMarkerFormat;

    // Puts text on the clipboard as text, marked as ours.
    static void Write(const QString& text);
    // The clipboard's text, or an empty string without text.
    static QString ReadText();
    // True when the clipboard holds text that this program wrote as a record.
    static bool IsOwnRecord();
    // The text after the last comma (the whole text without one) is "1" or
    // "2": the kind digit that ends our records.
    static bool HasRecordKindTail(const QString& text);
    // Empties the clipboard when it holds our own record of either kind;
    // answers whether it did.
    static bool ClearIfOwnRecord();
};
