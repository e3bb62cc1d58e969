// The string table: the program's texts by id (defined in resources/*.cwrc)
// and the two formatting styles the texts use:
//   - message style: "%1", "%2" ... with an optional printf spec between
//     exclamation marks, e.g. "Test datastore error #%1!d!." or "Users%1!3d! ";
//   - printf style: "The specified Suite "%s" does not exist in the project."
// Arguments are QVariants, so a wrong type can never read past a va_list.
#pragma once

#include "platform/win/wintypes.h"

#include <QString>
#include <QVariant>
#include <initializer_list>

// The text of a string id; empty (and false from the second form) when the
// id is not defined.
QString AfxLoadString(UINT nID);
BOOL AfxLoadString(UINT nID, QString& text);

// Message style ("%1!d!") with the given arguments; %% gives a percent sign.
QString AfxFormatMessage(const QString& format, std::initializer_list<QVariant> args);
QString AfxFormatMessage(const QString& format, const QVariantList& args);
// Loads string nID and formats it in message style.
QString AfxFormatString(UINT nID, std::initializer_list<QVariant> args);
// The class library's one- and two-argument forms ("%1", "%2").
QString AfxFormatString1(UINT nID, const QString& arg1);
QString AfxFormatString2(UINT nID, const QString& arg1, const QString& arg2);

// printf style with QVariant arguments (%s %d %i %u %x %X %c %f %g %%, with
// flags, width, precision and the l/h/ll length letters).
QString AfxFormatPrintf(const QString& format, std::initializer_list<QVariant> args);
QString AfxFormatPrintf(const QString& format, const QVariantList& args);
