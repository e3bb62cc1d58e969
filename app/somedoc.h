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
    // Decodes a text file's bytes (UTF-8, else Latin-1) and converts them.
    static QString TextOfBytes(QByteArray bytes);

    // Text files are read whole; larger ones, and anything but a regular
    // file, are refused with a message before a byte is read.
    static constexpr qint64 kMaxTextFileBytes = 64 * 1024 * 1024;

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
