/*
 * Reads resource script text by recursive descent with one token of lookahead.
 * CResourceScript::Parse builds a Parser for a single run; the Parser pulls tokens from its Lexer,
 * picks a method by the resource kind and puts the definitions into the maps of the
 * CResourceScript it was given. Each parsing method starts with m_tok on the first token not yet
 * consumed and leaves it that way. Errors are not thrown: the first one is kept in m_error, and
 * the loops test it to wind the parse down.
 */
#include "resources/resourcescript.h"

#include <optional>

namespace {

// End is also the type of a string that could not be read, because ReadString leaves the type
// unset on failure; Lexer::error tells the two cases apart. For a String, text holds the content
// with quotes and escapes already resolved.
struct Token {
    enum Type { End, Word, Number, String, Comma };
    Type type = End;
    QString text;
    qint64 number = 0;
    int line = 0;
};

class Lexer {
public:
    Lexer(const QString& text) : m_text(text) {}

    Token Next()
    {
        SkipBlanks();
        Token t;
        t.line = m_line;
        if (m_pos >= m_text.size())
            return t;
        const QChar c = m_text[m_pos];
        if (c == ',') {
            ++m_pos;
            t.type = Token::Comma;
            return t;
        }
        if (c == '"')
            return ReadString(t);
        // A minus sign starts a number only when a digit follows directly; otherwise it begins a
        // word.
        if (c.isDigit() || (c == '-' && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit())) {
            int start = m_pos++;
            // Letters are taken along with the digits so that 0x1F stays in one piece.
            while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber()))
                ++m_pos;
            bool ok = false;
            const QString s = m_text.mid(start, m_pos - start);
            // 0x1F gives 31. Without the prefix the base is fixed at 10, so 010 is ten, not eight.
            t.number = s.startsWith("0x", Qt::CaseInsensitive) ? s.mid(2).toLongLong(&ok, 16) : s.toLongLong(&ok, 10);
            // Something like 12ab fails the conversion and becomes a Word, which Number() then
            // rejects with its spelling in the message.
            t.type = ok ? Token::Number : Token::Word;
            t.text = s;
            return t;
        }
        int start = m_pos;
        // A word runs up to a blank, comma or quote, so a // glued to it belongs to the word; a
        // comment needs a blank before it there.
        while (m_pos < m_text.size() && !m_text[m_pos].isSpace() && m_text[m_pos] != ',' && m_text[m_pos] != '"')
            ++m_pos;
        t.type = Token::Word;
        t.text = m_text.mid(start, m_pos - start);
        return t;
    }

    // Set by ReadString; Parser::Advance checks it after each token and turns it into a parse
    // error.
    QString error;

private:
    // Also skips // comments. The loop for those stops in front of the line break, so that the
    // branch above counts it in m_line.
    void SkipBlanks()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            if (c == '\n') {
                ++m_line;
                ++m_pos;
            } else if (c.isSpace()) {
                ++m_pos;
            } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
                while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    // Enters with m_pos on the opening quote and t.line already set, so an error is reported at
    // the line where the string starts.
    Token ReadString(Token& t)
    {
        ++m_pos;
        QString out;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c == '"') {
                // A doubled quote stands for one quote character: "a""b" yields a"b.
                if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                    out += '"';
                    ++m_pos;
                    continue;
                }
                t.type = Token::String;
                t.text = out;
                return t;
            }
            if (c == '\n') {
                error = "line break inside a string";
                return t;
            }
            if (c == '\\' && m_pos < m_text.size()) {
                const QChar e = m_text[m_pos++];
                if (e == 'n')
                    out += '\n';
                else if (e == 't')
                    out += '\t';
                else if (e == '\\')
                    out += '\\';
                else if (e == '"')
                    out += '"';
                else {
                    // An unknown escape keeps its backslash, so \q stays as the two characters \q.
                    out += '\\';
                    out += e;
                }
                continue;
            }
            out += c;
        }
        error = "unterminated string";
        return t;
    }

    QString m_text;
    int m_pos = 0;
    int m_line = 1;
};

class Parser {
public:
    // Keeps a reference to out, which must outlive the parser. Nothing in it is cleared, so
    // parsing a second text into the same object adds to what is there.
    Parser(const QString& text, const QString& name, CResourceScript& out) : m_lex(text), m_name(name), m_out(out)
    {
        // Loads the first token, since every parsing method looks at m_tok before it advances.
        Advance();
    }

    bool Run(QString* error)
    {
        // This ends because TopLevel either consumes a token or fails.
        while (m_tok.type != Token::End && m_error.isEmpty())
            TopLevel();
        if (!m_error.isEmpty() && error)
            *error = m_error;
        return m_error.isEmpty();
    }

private:
    void Advance()
    {
        m_tok = m_lex.Next();
        if (!m_lex.error.isEmpty() && m_error.isEmpty())
            Fail(m_lex.error);
    }
    // The first message wins, for example "menus.cwrc:12: expected a number, found 'X'". Later
    // failures are mostly consequences of it and are dropped.
    void Fail(const QString& what)
    {
        if (m_error.isEmpty())
            m_error = QString("%1:%2: %3").arg(m_name).arg(m_tok.line).arg(what);
        // Makes the following IsWord and Number checks miss. A later Advance() can load a real
        // token again, which is why the loops test m_error as well.
        m_tok.type = Token::End;
    }
    // Keywords match in any letter case. The type check keeps a quoted "END" from closing a block.
    bool IsWord(const char* w) const
    {
        return m_tok.type == Token::Word && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool Expect(const char* w)
    {
        if (!IsWord(w)) {
            Fail(QString("expected %1, found '%2'").arg(w, m_tok.text));
            return false;
        }
        Advance();
        return true;
    }
    // Yields the value and moves on, or fails and yields nothing; callers can go on to the next
    // element either way, as further failures do not replace the message.
    std::optional<qint64> Number()
    {
        if (m_tok.type != Token::Number) {
            Fail(QString("expected a number, found '%1'").arg(m_tok.text));
            return std::nullopt;
        }
        qint64 n = m_tok.number;
        Advance();
        return n;
    }
    std::optional<QString> String()
    {
        if (m_tok.type != Token::String) {
            Fail(QString("expected a quoted text, found '%1'").arg(m_tok.text));
            return std::nullopt;
        }
        QString s = m_tok.text;
        Advance();
        return s;
    }
    void OptionalComma()
    {
        if (m_tok.type == Token::Comma)
            Advance();
    }
    // The first definition of an id stays; a repeated one is dropped and noted as, say, "MENU
    // 100". Ids are separate per kind, so a menu and a dialog may share a number.
    template <class Map, class T>
    void Store(Map& map, unsigned id, T&& value, const char* kind)
    {
        if (map.count(id)) {
            m_out.duplicates << QString("%1 %2").arg(kind).arg(id);
            return;
        }
        map.emplace(id, std::forward<T>(value));
    }

    void TopLevel()
    {
        // A string table has no number of its own; the other kinds are written with the id first,
        // as in 100 MENU BEGIN ... END.
        if (IsWord("STRINGTABLE")) {
            Advance();
            StringTable();
            return;
        }
        auto id = Number();
        if (!id)
            return;
        if (IsWord("MENU")) {
            Advance();
            CMenuDef m;
            m.id = unsigned(*id);
            MenuBody(m.items);
            // Passing m.id next to std::move(m) is fine: the id is copied as an unsigned, and m is
            // only emptied inside Store, at emplace.
            Store(m_out.menus, m.id, std::move(m), "MENU");
        } else if (IsWord("ACCELERATORS")) {
            Advance();
            Accelerators(unsigned(*id));
        } else if (IsWord("TOOLBAR")) {
            Advance();
            Toolbar(unsigned(*id));
        } else if (IsWord("DIALOG")) {
            Advance();
            Dialog(unsigned(*id));
        } else {
            Fail(QString("unknown resource kind '%1'").arg(m_tok.text));
        }
    }

    void StringTable()
    {
        if (!Expect("BEGIN"))
            return;
        // If END is missing, the end of the text is not a number, so Number() fails and the loop
        // stops. The other blocks end the same way through their own checks.
        while (m_error.isEmpty() && !IsWord("END")) {
            auto id = Number();
            OptionalComma();
            auto text = String();
            if (id && text)
                Store(m_out.strings, unsigned(*id), *text, "STRING");
        }
        // Steps over END; after an error it has no effect on the result, since m_error is already
        // set.
        Advance();
    }

    // Reads one BEGIN ... END block and calls itself for each POPUP, so submenus nest to the depth
    // the script gives them.
    void MenuBody(std::vector<CMenuItemDef>& items)
    {
        if (!Expect("BEGIN"))
            return;
        while (m_error.isEmpty() && !IsWord("END")) {
            CMenuItemDef item;
            if (IsWord("POPUP")) {
                Advance();
                item.kind = CMenuItemDef::Popup;
                if (auto t = String())
                    item.text = *t;
                MenuFlags(item);
                MenuBody(item.children);
            } else if (IsWord("MENUITEM")) {
                Advance();
                if (IsWord("SEPARATOR")) {
                    Advance();
                    item.kind = CMenuItemDef::Separator;
                } else {
                    if (auto t = String())
                        item.text = *t;
                    OptionalComma();
                    if (auto n = Number())
                        item.id = unsigned(*n);
                    MenuFlags(item);
                }
            } else {
                Fail(QString("expected POPUP, MENUITEM or END, found '%1'").arg(m_tok.text));
                return;
            }
            items.push_back(std::move(item));
        }
        Advance();
    }

    // Flags may follow in either order, with or without commas. Any other token is left in m_tok
    // for the caller, be it the next item, END or a popup's BEGIN.
    void MenuFlags(CMenuItemDef& item)
    {
        for (;;) {
            OptionalComma();
            if (IsWord("GRAYED")) {
                item.grayed = true;
                Advance();
            } else if (IsWord("CHECKED")) {
                item.checked = true;
                Advance();
            } else {
                return;
            }
        }
    }

    void Accelerators(unsigned id)
    {
        CAcceleratorDef table;
        table.id = id;
        if (!Expect("BEGIN"))
            return;
        while (m_error.isEmpty() && !IsWord("END")) {
            CAccelDef a;
            if (auto k = String())
                a.keys = *k;
            OptionalComma();
            if (auto n = Number())
                a.id = unsigned(*n);
            table.entries.push_back(a);
        }
        Advance();
        Store(m_out.accelerators, id, std::move(table), "ACCELERATORS");
    }

    void Toolbar(unsigned id)
    {
        CToolbarDef bar;
        bar.id = id;
        if (!Expect("BEGIN"))
            return;
        while (m_error.isEmpty() && !IsWord("END")) {
            if (IsWord("SEPARATOR")) {
                Advance();
                // 0 marks the separator, so a button with id 0 could not be told from one.
                bar.buttons.push_back(0);
            } else if (IsWord("BUTTON")) {
                Advance();
                if (auto n = Number())
                    bar.buttons.push_back(unsigned(*n));
            } else {
                Fail(QString("expected BUTTON, SEPARATOR or END, found '%1'").arg(m_tok.text));
            }
        }
        Advance();
        Store(m_out.toolbars, id, std::move(bar), "TOOLBAR");
    }

    // Reads x, y, width and height, each with an optional comma before it: ", 10, 20, 50, 14" and
    // "10 20 50 14" give the same rectangle. After an error the remaining values stay 0.
    QRect Rect()
    {
        int v[4] = {0, 0, 0, 0};
        for (int i = 0; i < 4 && m_error.isEmpty(); ++i) {
            OptionalComma();
            if (auto n = Number())
                v[i] = int(*n);
        }
        return QRect(v[0], v[1], v[2], v[3]);
    }

    // The rectangle comes first, then an optional CAPTION, then the controls, as in 1129 DIALOG 0,
    // 0, 180, 60 CAPTION "Add" BEGIN ... END.
    void Dialog(unsigned id)
    {
        CDialogDef dlg;
        dlg.id = id;
        dlg.rect = Rect();
        if (IsWord("CAPTION")) {
            Advance();
            if (auto c = String())
                dlg.caption = *c;
        }
        if (!Expect("BEGIN"))
            return;
        while (m_error.isEmpty() && !IsWord("END")) {
            if (m_tok.type != Token::Word) {
                Fail(QString("expected a control kind, found '%1'").arg(m_tok.text));
                return;
            }
            CDialogControlDef c;
            // The kind is not checked against a list here; an unknown one passes through in
            // capitals.
            c.kind = m_tok.text.toUpper();
            Advance();
            // The text is optional: PUSHBUTTON "OK", 1, 10, 20, 50, 14 has one, while EDITTEXT 5,
            // 10, 20, 50, 14 goes straight to its id.
            if (m_tok.type == Token::String) {
                c.text = m_tok.text;
                Advance();
                OptionalComma();
            }
            if (auto n = Number())
                c.id = int(*n);
            c.rect = Rect();
            // Optional style words up to the end of the entry.
            while (m_tok.type == Token::Comma) {
                // The comma is what ties a style to its control. A word without one in front is
                // taken as the kind of the next control.
                Advance();
                if (m_tok.type == Token::Word) {
                    c.styles << m_tok.text.toUpper();
                    Advance();
                }
            }
            dlg.controls.push_back(std::move(c));
        }
        Advance();
        Store(m_out.dialogs, id, std::move(dlg), "DIALOG");
    }

    Lexer m_lex;
    QString m_name;
    CResourceScript& m_out;
    // The lookahead token: already read from m_lex, not yet consumed.
    Token m_tok;
    QString m_error;
};

} // namespace

bool CResourceScript::Parse(const QString& text, const QString& sourceName, QString* error)
{
    Parser p(text, sourceName, *this);
    return p.Run(error);
}
