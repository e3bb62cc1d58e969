#pragma once
// A time of the item dialogs, in the two forms a row shows one of: seconds
// (a digits-only edit with its spin and the label "Seconds") or a time of
// day (an "HH:mm:ss" edit and the label "HH:MM:SS"), chosen by the profile's
// "SchedOpts" / "Delay Format" (1 = HH:MM:SS).

#include <QString>

class CCustomSpin;
class CDataExchange;
class CDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QWidget;

class CTimeField
{
  public:
    struct Ids {
        int seconds, spin, secondsLabel, time, timeLabel;
    };
    // The reach of the spin's arrows; what may be typed is the caller's.
    static constexpr int kMaxSpin = 32767;

    // Builds the controls into row, numbered with ids in dialog.
    void Create(CDialog* dialog, QWidget* parent, QHBoxLayout* row, const Ids& ids);
    // The profile's choice of form.
    static bool ReadDelayFormat();

    void SetFormat(bool hhmmss);
    bool IsTimeOfDay() const { return m_bTimeOfDay; }
    // Shows the pair of the current form (or neither).
    void Show(bool show);
    void Enable(bool enable);
    // Sets both forms: a day or more shows 23:59:59 as a time of day.
    void SetSeconds(int seconds);
    // Reads the shown form into value: a time of day as seconds; seconds
    // checked for 0 to maxValue (an empty box is 0). False after the data
    // exchange's message.
    bool Read(CDataExchange* pDX, int& value, int maxValue);

    QLineEdit* m_pSeconds = nullptr;
    CCustomSpin* m_pSpin = nullptr;
    QLabel* m_pSecondsLabel = nullptr;
    QTimeEdit* m_pTime = nullptr;
    QLabel* m_pTimeLabel = nullptr;

  private:
    Ids m_ids{};
    bool m_bTimeOfDay = false;
    bool m_bShown = true;
};
