#pragma once
// A small shell script written for a test to start as a program.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Writes text to path and makes it executable by its owner.
inline ::testing::AssertionResult WriteExecutableScript(const QString& path, const QByteArray& text)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly) || script.write(text) != text.size())
        return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    script.close();
    if (!script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return ::testing::AssertionFailure() << "cannot make " << path.toStdString() << " executable";
    return ::testing::AssertionSuccess();
}
