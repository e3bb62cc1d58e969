#pragma once
// The small badge a suite tree shows for an item kind (letter and colour say
// the kind family); the suite editor and the run monitor's suite trees use it.
// User-interface thread only.

#include <QIcon>

QIcon SuiteKindIcon(int kind);
