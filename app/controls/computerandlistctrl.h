// The list in which the run dialogs show the computers and computer lists a
// run can use: one "Name" column, an icon telling a computer list (image 0)
// from a computer (image 1), and behind each row its key and entity type.
//
//   CComputerAndListCtrl list(parent);
//   list.InitImagesAndColumn();
//   list.AddEntry("Local", "Computer", "Master");   // row 0, the newest
//   QString key, type; list.GetEntry(0, key, type);
#pragma once

#include <QIcon>
#include <QTreeWidget>

class CComputerAndListCtrl : public QTreeWidget {
public:
    static constexpr int kImageSize = 18;
    static constexpr int kListImage = 0;
    static constexpr int kComputerImage = 1;

    explicit CComputerAndListCtrl(QWidget* parent = nullptr);

    // The two images and column 0 "Name", centred, as wide as the client
    // area less one pixel; the column's index, or -1.
    int InitImagesAndColumn();
    // A row at position 0 with the name and the type's image, carrying
    // {key, type}; its index, or -1 when it could not be inserted.
    int AddEntry(const QString& name, const QString& type, const QString& key);
    // The key and type of a row; false (both emptied) for a row that is not there.
    bool GetEntry(int row, QString& key, QString& type) const;
    // The image a row shows (kListImage or kComputerImage), -1 for none.
    int ImageOf(int row) const;
    const QIcon& Image(int index) const { return m_images[index]; }

private:
    QIcon m_images[2];
    bool m_hasImages = false;
};
