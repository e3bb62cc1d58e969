#pragma once

#include "tpreports/trendpickerdlg.h"

// The "Builds" picker (dialog 3008) of a build trend: the project's builds by
// name, both lists sorted.
class CBuilds : public CTrendPickerDlg {
    Q_OBJECT
public:
    static constexpr int IDD = 3008;
    static constexpr int IDC_AVAILABLE = 1013, IDC_SELECTED = 1014;
    static constexpr int IDC_ADD = 1007, IDC_ADD_ALL = 1017, IDC_REMOVE = 1008, IDC_REMOVE_ALL = 1018;
    static constexpr int IDC_OK = 10064, IDC_CANCEL = 10105;

    explicit CBuilds(vex::IVexServerPtr server, QWidget* parent = nullptr);

    void FillBuilds() { Fill(); }
};
