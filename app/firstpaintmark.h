#pragma once
// A measuring aid for start-up: with CASEWRIGHT_EXIT_AT_FIRST_PAINT set, the
// first top-level window to be painted prints "first-paint" on standard
// output and the process ends at once with exit code 0. Without the variable
// nothing is installed.
class QApplication;

void InstallFirstPaintMark(QApplication& app);
