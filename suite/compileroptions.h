// The "VU Compilation" page of the options sheets: the defines and the
// external C libraries with which virtual-user scripts are compiled, kept in
// the profile's "CompilerOptions" "Defines" and "Libraries" (line-feed
// separated lists, in the order they were added). The libraries that can be
// chosen are the "*.dll" files of the folder the server's "ExternCPath"
// names. CAddDefineDlg asks for one define name.
#pragma once

#include "platform/win/messagemap.h"
#include "platform/win/propertysheet.h"

#include <QStringList>

class QListWidget;

class CCompilerOptions : public CPropertyPage {
public:
    CCompilerOptions();

    // The chosen libraries and the defines, in list order.
    QStringList m_libraries;
    QStringList m_defines;

    // A stored list: the pieces between line feeds (an empty piece between
    // two line feeds included, nothing after a final one); empty is none.
    static QStringList SplitList(const QString& stored);

    void UpdateButtons();
    void OnHelpRequest() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;

private:
    void OnAddDefine();
    void OnRemoveDefine();
    void OnAddLibraries();
    void OnAddAllLibraries();
    void OnRemoveLibraries();
    void OnRemoveAllLibraries();
    void OnDefineSelChange() { UpdateButtons(); }
    // Moves the selected rows of from to to; forward adds them to the
    // chosen libraries, else removes them from it.
    void MoveSelected(QListWidget* from, QListWidget* to, bool forward);
    QListWidget* List(int id) const;

    DECLARE_MESSAGE_MAP()
};

class CAddDefineDlg : public CDialog {
public:
    explicit CAddDefineDlg(CWnd* pParent = nullptr);

    QString m_strName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnNameChange();

    DECLARE_MESSAGE_MAP()
};
