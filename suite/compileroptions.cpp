#include "suite/compileroptions.h"

#include "platform/win/winapp.h"

#include <QListWidget>

namespace {
const QString kSection = QStringLiteral("CompilerOptions");
}

CCompilerOptions::CCompilerOptions() : CPropertyPage(1136) {}

QStringList CCompilerOptions::SplitList(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    QStringList list = stored.split(QLatin1Char('\n'));
    if (list.last().isEmpty())
        list.removeLast();
    return list;
}

BOOL CCompilerOptions::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (CWinApp* app = AfxGetApp()) {
        m_strDefines = app->GetProfileString(kSection, QStringLiteral("Defines"), QString());
        m_strLibraries = app->GetProfileString(kSection, QStringLiteral("Libraries"), QString());
    }
    m_defines = SplitList(m_strDefines);
    m_libraries = SplitList(m_strLibraries);
    if (auto* l = qobject_cast<QListWidget*>(GetDlgItemWidget(1120)))
        l->addItems(m_defines);
    if (auto* l = qobject_cast<QListWidget*>(GetDlgItemWidget(6008))) {
        l->addItems(m_libraries);
        l->sortItems();
    }
    return TRUE;
}

BOOL CCompilerOptions::OnApply()
{
    const QString defines = m_defines.join(QLatin1Char('\n'));
    const QString libraries = m_libraries.join(QLatin1Char('\n'));
    if (CWinApp* app = AfxGetApp()) {
        if (defines != m_strDefines)
            app->WriteProfileString(kSection, QStringLiteral("Defines"), defines);
        if (libraries != m_strLibraries)
            app->WriteProfileString(kSection, QStringLiteral("Libraries"), libraries);
    }
    m_strDefines = defines;
    m_strLibraries = libraries;
    return CPropertyPage::OnApply();
}
