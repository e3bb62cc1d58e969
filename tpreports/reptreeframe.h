#pragma once

#include <QMainWindow>

#include <memory>

class CRepTreeDoc;
class CRepTreeView;
class QAction;
class QMdiSubWindow;
class QToolBar;

// The tree report's frame: the main toolbar (Print, Save, Copy, Close the
// window) and, beside it, the tree toolbar (Filter, Roll up or down), over
// the tree view. It opens as a child window of the main frame's MDI area
// (on its own where a program has none) and owns its document; closing the
// window closes the document, which frees the run record.
class CRepTreeFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMainToolBar = 3022, kTreeToolBar = 3031;
    static constexpr int ID_FILE_PRINT = 57607, ID_SAVE = 50035, ID_COPY = 50037, ID_CLOSE_WINDOW = 50038,
                         ID_FILTER = 50060, ID_ROLL = 50058;

    // Makes the frame and its view for doc, shows it and fills the tree;
    // null (and the document freed) when the view cannot be made.
    static CRepTreeFrame* CreateForDocument(std::unique_ptr<CRepTreeDoc> doc);
    ~CRepTreeFrame() override;

    CRepTreeDoc* Document() const { return m_doc.get(); }
    CRepTreeView* View() const { return m_view; }
    QToolBar* MainToolBar() const { return m_main; }
    QToolBar* TreeToolBar() const { return m_tree; }
    // The toolbar button of a command id; null for none.
    QAction* Command(int id) const;
    QMdiSubWindow* SubWindow() const;
    Q_INVOKABLE void CloseFrame();
    // Enables and checks the buttons as the view's state says.
    void UpdateCommands();

private:
    explicit CRepTreeFrame(std::unique_ptr<CRepTreeDoc> doc);

    std::unique_ptr<CRepTreeDoc> m_doc;
    CRepTreeView* m_view = nullptr;
    QToolBar* m_main = nullptr;
    QToolBar* m_tree = nullptr;
};
