#pragma once
// Whether a typed computer name may run a group's testers: a computer of
// the project (ignoring case) that is enabled for playback (any computer
// when anyUsage), or one the user registers on the spot in the computer
// editor (created only when the editor is confirmed). Refusals and
// datastore errors are shown; false then.

#include <QString>

class QWidget;

bool CheckOrRegisterPlaybackComputer(QWidget* owner, const QString& name, bool anyUsage = false);
