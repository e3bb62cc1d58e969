/*
 * Fills a set of grid parameters from built-in colours and the default GUI font, or from a
 * numbered layout laid over those defaults, and moves them through a data stream. Write and Read
 * must keep the same field order, because nothing but the leading magic number marks what follows.
 * Null or false tells the caller that there was no layout or no usable data.
 */
#include "platform/grid/gridparam.h"

#include "app/controls/gridlayout.h"
#include "app/controls/guifont.h"

#include <QDataStream>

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
    // A layout that asks for no header rows still gets one, since row 0 is a header row.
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

namespace {
constexpr quint32 kParamMagic = 0x47585031; // "GXP1"
}

void CGXGridParam::Write(QDataStream& out) const
{
    out << kParamMagic << m_layoutName << m_standardFont.toString() << m_headerInterior << m_headerText << m_gridLines
        << qint32(m_nHeaderRows) << m_bReadOnly;
}

bool CGXGridParam::Read(QDataStream& in)
{
    quint32 magic = 0;
    QString layout, font;
    QColor interior, text, lines;
    qint32 headerRows = 0;
    bool readOnly = false;
    in >> magic;
    if (magic != kParamMagic)
        return false;
    in >> layout >> font >> interior >> text >> lines >> headerRows >> readOnly;
    // The fields are read into locals and checked first, so a short stream, a header count outside
    // 1 to 16 or an unreadable font changes no member.
    if (in.status() != QDataStream::Ok || headerRows < 1 || headerRows > 16)
        return false;
    QFont f;
    if (!f.fromString(font))
        return false;
    m_layoutName = layout;
    m_standardFont = f;
    m_headerInterior = interior;
    m_headerText = text;
    m_gridLines = lines;
    m_nHeaderRows = headerRows;
    m_bReadOnly = readOnly;
    return true;
}
