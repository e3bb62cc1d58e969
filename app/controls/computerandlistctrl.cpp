/*
 * Keeps a one-column list whose rows carry a key, a type and an image number in item data roles,
 * so callers can get them back by row. InitImagesAndColumn has to run before AddEntry, because the
 * constructor leaves the list without columns and AddEntry then refuses.
 */
#include "app/controls/computerandlistctrl.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>

namespace {
enum Roles { KeyRole = Qt::UserRole + 1, TypeRole, ImageRole };

// A screen (the computer) or a screen with a second one behind it (a list),
// on white, which is transparent.
QPixmap Picture(bool list)
{
    const int s = CComputerAndListCtrl::kImageSize;
    QPixmap pix(s, s);
    pix.fill(Qt::white);
    QPainter p(&pix);
    const auto screen = [&p](int x, int y) {
        p.setPen(QColor(40, 40, 40));
        p.setBrush(QColor(70, 130, 200));
        p.drawRect(x, y, 10, 7);
        p.drawLine(x + 5, y + 8, x + 5, y + 9);
        p.drawLine(x + 2, y + 10, x + 8, y + 10);
    };
    // The rear screen is drawn first so that the front one, at (1, 6), covers part of it.
    if (list)
        screen(6, 1);
    screen(list ? 1 : 3, list ? 6 : 3);
    // Painting has to end before the pixmap is given a mask.
    p.end();
    pix.setMask(pix.createMaskFromColor(Qt::white));
    return pix;
}
} // namespace

CComputerAndListCtrl::CComputerAndListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setColumnCount(0);
    setIconSize(QSize(kImageSize, kImageSize));
}

int CComputerAndListCtrl::InitImagesAndColumn()
{
    m_images[kListImage] = QIcon(Picture(true));
    m_images[kComputerImage] = QIcon(Picture(false));
    m_hasImages = !m_images[0].isNull() && !m_images[1].isNull();
    setColumnCount(1);
    setHeaderLabels({tr("Name")});
    headerItem()->setTextAlignment(0, Qt::AlignCenter);
    header()->setStretchLastSection(false);
    setColumnWidth(0, std::max(0, viewport()->width() - 1));
    return columnCount() == 1 ? 0 : -1;
}

// New rows go in at the top, so the indexes of existing rows move up by one and an index kept from
// an earlier call goes stale. A type other than "ComputerList" gets the computer image.
int CComputerAndListCtrl::AddEntry(const QString& name, const QString& type, const QString& key)
{
    if (columnCount() < 1)
        return -1;
    auto* item = new QTreeWidgetItem(QStringList{name});
    const int image = type == QLatin1String("ComputerList") ? kListImage : kComputerImage;
    if (m_hasImages)
        item->setIcon(0, m_images[image]);
    item->setData(0, KeyRole, key);
    item->setData(0, TypeRole, type);
    item->setData(0, ImageRole, image);
    insertTopLevelItem(0, item);
    return indexOfTopLevelItem(item);
}

bool CComputerAndListCtrl::GetEntry(int row, QString& key, QString& type) const
{
    // A row out of range gives a null item, which empties both results.
    const QTreeWidgetItem* item = topLevelItem(row);
    key = item ? item->data(0, KeyRole).toString() : QString();
    type = item ? item->data(0, TypeRole).toString() : QString();
    return item != nullptr;
}

int CComputerAndListCtrl::ImageOf(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // The image number is stored even without icons, hence the extra test of m_hasImages.
    return item && m_hasImages ? item->data(0, ImageRole).toInt() : -1;
}
