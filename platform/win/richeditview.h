// A rich-edit view over QTextEdit: text, read-only mode, font, word wrap
// (to the window or to the printer's page width) and printing.
#pragma once

#include "platform/win/view.h"

#include <QMarginsF>

class QTextEdit;
class QFont;

class CRichEditView : public CView {
public:
    enum WordWrapType { WrapNone, WrapToWindow, WrapToTargetDevice };

    QTextEdit* GetRichEditCtrl() const;
    void SetReadOnly(BOOL bReadOnly);
    BOOL IsReadOnly() const;
    void SetWindowText(const QString& text);
    QString GetText() const;
    void SetFont(const QFont& font);
    void SetWordWrap(WordWrapType type);
    WordWrapType GetWordWrap() const { return m_nWordWrap; }
    void WrapChanged();

    // Page margins in twips (1/1440 inch) used when printing.
    QMarginsF m_rectMargin;

    BOOL OnPreparePrinting(QPrinter* pPrinter) override;
    void OnPrint(QPrinter* pPrinter) override;

protected:
    QWidget* CreateViewWidget(QWidget* pParent) override;

    WordWrapType m_nWordWrap = WrapToWindow;
};
