#pragma once
// Shared set-up of the suite tests: scripted services and a readable dump
// of a whole suite for comparisons.

#include "suite/memorysuitedatastore.h"
#include "suite/suiteenvironment.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class CSuite;

class SuiteTestBase : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    CRecordedSuiteMessages messages;
    CMemorySuiteProfile profile;
    CMemorySuiteDatastore datastore;
};

// Every item with its caption, kind and record fields, then every side list.
QString DumpSuite(CSuite& suite);
QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);
int32_t IntAt(const QByteArray& bytes, int offset);
