/*
 * Looks up texts by id in the resource store and fills in their placeholders. Both styles scan the
 * format once from left to right, cut out each conversion and hand it to FormatOne, which turns
 * one QVariant into text. They differ in how the argument is chosen: by its number in
 * AfxFormatMessage, by its turn in AfxFormatPrintf. Formatted arguments go straight to the output
 * and are not scanned again, so a percent sign inside one stays as it is.
 */
#include "platform/win/stringtable.h"

#include "resources/resourcestore.h"

QString AfxLoadString(UINT nID)
{
    const QString* s = CResourceStore::Instance().FindString(nID);
    return s ? *s : QString();
}

// Sets text even on failure, so no old value is left in it. The result tells an undefined id from
// an empty text.
BOOL AfxLoadString(UINT nID, QString& text)
{
    const QString* s = CResourceStore::Instance().FindString(nID);
    text = s ? *s : QString();
    return s != nullptr;
}

namespace {

// Formats one argument with one printf conversion ("%-3d", "%02d", "%s").
QString FormatOne(const QString& spec, QChar conv, const QVariant& arg)
{
    // Drop length letters: the QVariant decides the width of the value.
    QString flags = spec;
    // The integer cases add their own ll and pass a 64-bit value, so the letters must go first:
    // "%ld" has to become "%lld" and not "%llld".
    flags.remove(QChar('l')).remove(QChar('h')).remove(QChar('L')).remove(QChar('q'));
    const QByteArray f = ("%" + flags).toLatin1();
    switch (conv.unicode()) {
    case 'd':
    case 'i':
        return QString::asprintf((f + "lld").constData(), static_cast<long long>(arg.toLongLong()));
    case 'u':
        return QString::asprintf((f + "llu").constData(), static_cast<unsigned long long>(arg.toULongLong()));
    case 'x':
        return QString::asprintf((f + "llx").constData(), static_cast<unsigned long long>(arg.toULongLong()));
    case 'X':
        return QString::asprintf((f + "llX").constData(), static_cast<unsigned long long>(arg.toULongLong()));
    case 'o':
        return QString::asprintf((f + "llo").constData(), static_cast<unsigned long long>(arg.toULongLong()));
    case 'c': {
        // A string gives its first character, a number is taken as a character code. It is printed
        // through %s because asprintf reads that argument as UTF-8.
        const QString ch = arg.typeId() == QMetaType::QString ? arg.toString().left(1) : QString(QChar(arg.toInt()));
        return QString::asprintf((f + "s").constData(), ch.toUtf8().constData());
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        return QString::asprintf((f + char(conv.unicode())).constData(), arg.toDouble());
    case 's':
    case 'S':
    default: {
        // Width and precision count characters, not bytes.
        QString text = arg.toString();
        int width = 0;
        int precision = -1;
        bool left = false;
        int i = 0;
        // For "-10.3" and the text abcdef, the minus sets left, the width is 10 and the precision
        // 3, which gives abc and seven spaces. A leading 0 is skipped here as a flag.
        while (i < flags.size() && QString("-+ #0").contains(flags[i])) {
            left = left || flags[i] == '-';
            ++i;
        }
        int start = i;
        while (i < flags.size() && flags[i].isDigit())
            ++i;
        width = flags.mid(start, i - start).toInt();
        if (i < flags.size() && flags[i] == '.')
            precision = flags.mid(i + 1).toInt();
        if (precision >= 0)
            text = text.left(precision);
        if (text.size() < width)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        return text;
    }
    }
}

} // namespace

QString AfxFormatMessage(const QString& format, const QVariantList& args)
{
    QString out;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const QChar n = format[i + 1];
        if (n == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Only 1 to 9 can start an argument number, so in "%0" or "%x" the percent sign is plain
        // text.
        if (!n.isDigit() || n == '0') {
            out += c;
            continue;
        }
        int j = i + 1;
        // At most two digits are taken: "%123" is argument 12 followed by the text 3.
        while (j < format.size() && format[j].isDigit() && j - i <= 2)
            ++j;
        const int index = format.mid(i + 1, j - i - 1).toInt() - 1;
        QString spec = "s";
        if (j < format.size() && format[j] == '!') {
            const int end = format.indexOf('!', j + 1);
            // Without a closing mark indexOf gives -1, the spec stays "s" and the opening mark is
            // copied as text.
            if (end > j) {
                spec = format.mid(j + 1, end - j - 1);
                j = end + 1;
            }
        }
        // A missing argument prints as nothing with s and as 0 with d.
        const QVariant arg = index < args.size() ? args[index] : QVariant(QString());
        const QChar conv = spec.isEmpty() ? QChar('s') : spec.back();
        out += FormatOne(spec.left(spec.size() - 1), conv, arg);
        // For "%1!3d!" at position 0, j is now 6, so i becomes 5 and the loop's own step goes on
        // at 6.
        i = j - 1;
    }
    return out;
}

QString AfxFormatMessage(const QString& format, std::initializer_list<QVariant> args)
{
    return AfxFormatMessage(format, QVariantList(args));
}

// An undefined id loads as an empty format, so the result is empty whatever the arguments are.
QString AfxFormatString(UINT nID, std::initializer_list<QVariant> args)
{
    return AfxFormatMessage(AfxLoadString(nID), QVariantList(args));
}

QString AfxFormatString1(UINT nID, const QString& arg1) { return AfxFormatString(nID, {arg1}); }

QString AfxFormatString2(UINT nID, const QString& arg1, const QString& arg2)
{
    return AfxFormatString(nID, {arg1, arg2});
}

QString AfxFormatPrintf(const QString& format, const QVariantList& args)
{
    QString out;
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        int j = i + 1;
        // A space is a flag, as in C, so a literal percent sign needs %% even before a space: in
        // "5% of" the part "% o" would be taken as a conversion.
        while (j < format.size() && QString("-+ #0123456789.lhLq").contains(format[j]))
            ++j;
        // The format ended before a conversion letter, as in "rate %5"; the rest is copied
        // unchanged and uses up no argument.
        if (j >= format.size()) {
            out += format.mid(i);
            break;
        }
        const QChar conv = format[j];
        const QVariant arg = next < args.size() ? args[next] : QVariant(QString());
        ++next;
        out += FormatOne(format.mid(i + 1, j - i - 1), conv, arg);
        i = j;
    }
    return out;
}

QString AfxFormatPrintf(const QString& format, std::initializer_list<QVariant> args)
{
    return AfxFormatPrintf(format, QVariantList(args));
}
