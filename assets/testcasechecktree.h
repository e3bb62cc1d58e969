// The test-case check tree: test plans, test-case folders, test cases and
// configured test cases of the project with tick boxes drawn as state
// images, for the run dialogs to choose which test cases (or which single
// configurations of a test case) a run covers. The owner sets the members,
// the state images and calls FillTree once.
//
// State images (an item's check state is its state image index):
//   0 test plan (no box)          1 test-case folder (not checkable)
//   2 test case, not ticked       3 test case, ticked with all configurations
//   4 test case, partly ticked    5 configured test case, not ticked
//   6 configured test case, ticked by itself
//   7 configured test case, ticked through its test case (greyed tick)
#pragma once

#include "platform/vex/vexserver.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QTreeWidget>

class CTestCaseCheckTree : public QTreeWidget {
    Q_OBJECT
public:
    enum State { StatePlan = 0, StateFolder = 1, CaseClear = 2, CaseTicked = 3, CasePartly = 4,
                 ConfigClear = 5, ConfigTicked = 6, ConfigThroughCase = 7 };
    static constexpr unsigned IDB_STATE_IMAGES = 1071;
    static constexpr int kStateImageWidth = 32;

    explicit CTestCaseCheckTree(QWidget* parent = nullptr);
    ~CTestCaseCheckTree() override;

    int m_bAllTestPlans = 0;
    QString m_strIterationUID;
    QString m_strRootType;
    QString m_strRootUID;
    QString m_strRootName;
    vex::IVexProjectPtr m_pProject;

    // The state image strip of bitmap 1071 (eight images 32 pixels wide:
    // box, then the asset's picture), as the owner hands it to
    // SetStateImageList.
    static QPixmap StateImageStrip();
    // Splits the strip into images kStateImageWidth wide, pure white masked.
    void SetStateImageList(const QPixmap& strip);

    void FillTree();
    void AddRootItem(QString name, QString type, QString uid);
    void GetItemAsset(QTreeWidgetItem* item, QString& uid, QString& type) const;
    int GetCheckedCount() const;
    QTreeWidgetItem* GetFirstChecked() const;
    QTreeWidgetItem* GetNextChecked(QTreeWidgetItem* item) const;
    void ToggleCheck(QTreeWidgetItem* item);

    static int GetState(const QTreeWidgetItem* item);
    void SetState(QTreeWidgetItem* item, int state);
    // The item's state image area in viewport coordinates.
    QRect StateImageRect(const QTreeWidgetItem* item) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static int StateOfType(const QString& type);
    QTreeWidgetItem* InsertItem(QTreeWidgetItem* parent, const QString& name, int state, const QString& uid,
                                const QString& type);
    void AddChildren(QTreeWidgetItem* item, const QString& type, const QString& key);
    bool InIteration(const QString& type, const QString& key) const;
    static QTreeWidgetItem* PreOrderNext(const QTreeWidgetItem* item);
    QTreeWidgetItem* FirstRoot() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
    bool OnStateImage(const QPoint& pos, QTreeWidgetItem** item) const;

    QList<QPixmap> m_stateImages;
};
