#include "platform/grid/gridparam.h"

#include "app/controls/gridlayout.h"
#include "app/controls/guifont.h"

CGXGridParam::CGXGridParam()
    : m_headerInterior(QColor(0xD4, 0xD0, 0xC8)), m_headerText(Qt::black), m_gridLines(QColor(0xC0, 0xC0, 0xC0))
{
    GetDefaultGuiLogFont(m_standardFont);
}

std::unique_ptr<CGXGridParam> CGXGridParam::CreateFromLayout(unsigned layoutId)
{
    const QString name = QString::number(layoutId);
    const std::optional<CGridLayout> layout = LoadGridLayout(name);
    if (!layout)
        return nullptr;
    auto param = std::make_unique<CGXGridParam>();
    param->m_nHeaderRows = layout->headerRows < 1 ? 1 : layout->headerRows;
    param->m_bReadOnly = layout->readOnly;
    param->m_layoutName = name;
    // The layout's base and header styles use an Arial face.
    param->m_standardFont.setFamilies({QStringLiteral("Arial"), param->m_standardFont.family()});
    return param;
}

std::unique_ptr<CGXGridParam> CGXGridParam::CreateDefault()
{
    return std::make_unique<CGXGridParam>();
}
