#pragma once
// Name entry for assets: a change that would put a character no asset name
// may hold (vex::kInvalidAssetNameChars) into the text is taken back at
// once, restoring the text and selection from before the key press or the
// right-button release (paste through the context menu), with the beep.
// CAutoCompleteEdit adds the flag that tells its owner whether the last key
// may trigger completion: 0 after Backspace, Clear or Delete, else 1.
#include <QLineEdit>

class CVexAssetNameEditCtrl : public QLineEdit
{
    Q_OBJECT
public:
    // Longest text the snapshot and the blank check look at.
    static constexpr int kMaxCheckedLength = 256;

    explicit CVexAssetNameEditCtrl(QWidget* parent = nullptr);

    // TRUE when the text holds any character other than a blank.
    bool HasNonBlankText() const;
    const QString& InvalidCharacters() const { return m_strInvalidChars; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void TakeSnapshot();

private:
    void CheckText();

    QString m_strInvalidChars;
    QString m_strSavedText;
    int m_nSavedSelStart = 0;
    int m_nSavedSelEnd = 0;
    bool m_bRestoring = false;
};

class CAutoCompleteEdit : public CVexAssetNameEditCtrl
{
    Q_OBJECT
public:
    explicit CAutoCompleteEdit(QWidget* parent = nullptr);
    int CompletionFlag() const { return m_nComplete; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_nComplete = 1;
};
