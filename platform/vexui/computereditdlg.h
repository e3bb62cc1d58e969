#pragma once
// The computer editor: name, network address, description and whether the
// computer may run tests (playback). It works on a stored computer or on a
// new one, which OK creates under the typed name; a refusal of the datastore
// keeps the dialog open with what was typed.
#include "platform/vex/vexserver.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CComputerEditDlg : public QDialog
{
    Q_OBJECT
public:
    CComputerEditDlg(const QString& caption, vex::IVexAssetPtr computer, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* AddressEdit() const { return m_address; }
    QPlainTextEdit* DescriptionEdit() const { return m_description; }
    QCheckBox* PlaybackCheck() const { return m_playback; }
    QLabel* ErrorLabel() const { return m_error; }

    void accept() override;

    // Bit value of "UsageFlags" that lets the computer play tests back.
    static constexpr int kPlayback = 4;

private:
    vex::IVexAssetPtr m_computer;
    int m_flags = 7;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QPlainTextEdit* m_description;
    QCheckBox* m_playback;
    QLabel* m_error;
};
