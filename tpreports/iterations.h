#pragma once

#include "tpreports/trendpickerdlg.h"

// The "Iterations" picker (dialog 3010) of an iteration trend: the project's
// iterations with their start dates, in the order of the fill and the moves.
class CIterations : public CTrendPickerDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 3010;
    static constexpr int IDC_AVAILABLE = 10111, IDC_SELECTED = 10112;
    static constexpr int IDC_ADD = 10012, IDC_ADD_ALL = 10014, IDC_REMOVE = 10013, IDC_REMOVE_ALL = 10015;
    static constexpr int IDC_OK = 10108, IDC_CANCEL = 10109;

    explicit CIterations(vex::IVexServerPtr server, QWidget* parent = nullptr);

    void FillIterations() { Fill(); }
};
