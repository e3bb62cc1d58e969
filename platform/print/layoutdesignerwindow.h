#pragma once
// The layout designer's window: the layout's text, Check and Save. Save
// checks the syntax first; a layout with an error is not written, the
// cursor goes to the line at fault and the text stays as typed.
#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace print {

class CLayoutDesignerWindow : public QWidget {
public:
    explicit CLayoutDesignerWindow(const QString& path, QWidget* parent = nullptr);

    // Reads the file; false with error when it cannot.
    bool Load(QString* error);
    // Checks the text; the error text, empty when it is a good layout.
    QString Check();
    // Checks and writes; false when the layout has an error or the write
    // failed (both shown).
    bool Save();
    bool IsModified() const;

    const QString& Path() const { return m_path; }
    QPlainTextEdit* Editor() const { return m_edit; }
    QLabel* StatusLabel() const { return m_status; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* CheckButton() const { return m_check; }

    // The designer window open on path, if any.
    static CLayoutDesignerWindow* FindOpen(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateTitle();
    void showError(const QString& error);

    QString m_path;
    QPlainTextEdit* m_edit = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace print
