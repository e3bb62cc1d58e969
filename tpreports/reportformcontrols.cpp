/*
 * Builds the small widget pieces the report forms share and wires a form's command buttons and
 * query list to its protocol object. The protocol and the loading flag are kept by address, so
 * both must outlive the connections, which end with the context widget.
 */
#include "tpreports/reportformcontrols.h"

#include "tpreports/reportformprotocol.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace ReportFormControls {

QPushButton* NumberedButton(QWidget* parent, const QString& text, int id)
{
    auto* b = Numbered(new QPushButton(text, parent), id);
    b->setAutoDefault(false);
    return b;
}

void LimitText(QPlainTextEdit* edit, int limit)
{
    // Cutting the text calls setPlainText, which raises textChanged again; the nested call finds
    // the text within the limit and returns.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
        const QString text = edit->toPlainText();
        if (text.size() <= limit)
            return;
        QTextCursor c = edit->textCursor();
        // setPlainText moves the caret to the start, so its place is kept first: at limit 255, a
        // caret at 300 comes back at 255.
        const int pos = std::min<int>(c.position(), limit);
        edit->setPlainText(text.left(limit));
        c = edit->textCursor();
        c.setPosition(pos);
        edit->setTextCursor(c);
    });
}

QBoxLayout* CommandColumn(std::initializer_list<QPushButton*> buttons)
{
    auto* column = new QVBoxLayout;
    for (QPushButton* b : buttons)
        column->addWidget(b);
    column->addStretch();
    return column;
}

void ConnectProtocol(QWidget* context, CReportFormProtocol& protocol, const ProtocolControls& c, const bool& loading)
{
    CReportFormProtocol* p = &protocol;
    QObject::connect(c.save, &QPushButton::clicked, context, [p] { p->OnSave(); });
    QObject::connect(c.saveAs, &QPushButton::clicked, context, [p] { p->OnSaveAs(); });
    QObject::connect(c.close, &QPushButton::clicked, context, [p] { p->OnClose(); });
    // The flag is read at each signal, not when connecting.
    QObject::connect(c.query, &QComboBox::currentIndexChanged, context, [p, &loading] {
        if (!loading)
            p->OnQueryChange();
    });
    QObject::connect(c.newQuery, &QPushButton::clicked, context, [p] { p->OnNewQuery(); });
    QObject::connect(c.editQuery, &QPushButton::clicked, context, [p] { p->OnEditQuery(); });
}

} // namespace ReportFormControls
