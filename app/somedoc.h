// The read-only text file document: the file's text, cut into lines of at
// most 255 characters, shown in a CPrintableTextView.
#pragma once

#include "platform/win/richeditdoc.h"

class CSomeDoc : public CRichEditDoc {
public:
    CSomeDoc();

    BOOL OnOpenDocument(const QString& path) override;
    // Reads m_strFilePath into the view; -1 when the file cannot be opened
    // (the window then stays empty), else 0.
    virtual int LoadTextFile();

    // The text as shown: every line ends with carriage return and line feed.
    const QString& GetConvertedText() const { return m_strConverted; }
    const QString& GetFilePath() const { return m_strFilePath; }

    // Cuts text into pieces of at most 255 characters (a line, or the first
    // 255 characters of a longer one), each ending with "\r\n".
    static QString ConvertText(const QString& text);

protected:
    void OnHelp();

    QString m_strPathCopy;
    QString m_strUnused;
    QString m_strFilePath;
    class CView* m_pTextView = nullptr;
    int m_nHelpContext = 0;
    int m_nHelpData = 0;
    QString m_strConverted;

    DECLARE_MESSAGE_MAP()
};
