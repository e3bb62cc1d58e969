// The "VU Compilation" page of the options sheets: the defines and the
// libraries with which virtual-user scripts are compiled, kept in the
// profile's "CompilerOptions" "Defines" and "Libraries" (line-feed
// separated lists). This edition compiles no scripts: the page shows the
// stored lists and keeps them.
#pragma once

#include "platform/win/propertysheet.h"

#include <QStringList>

class CCompilerOptions : public CPropertyPage {
public:
    CCompilerOptions();

    QStringList m_defines;
    QStringList m_libraries;

    // A stored list: pieces between line feeds, an empty value none.
    static QStringList SplitList(const QString& stored);

protected:
    BOOL OnInitDialog() override;
    BOOL OnApply() override;

private:
    QString m_strDefines;
    QString m_strLibraries;
};
