/*
 * Puts a test-asset record on the clipboard twice, as a text line and as JSON, and reads back just
 * the JSON. Read takes a record through three tests in turn: the token, the kind, and for a copy
 * whether NewParcelPath issued its path. The token, the folder and the set of issued paths are
 * statics that last as long as the process.
 */
#include "assets/testassetclipboard.h"

#include "app/clipboardrecord.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

const char* const CTestAssetClipboard::kPrivateFormat = "application/x-casewright-test-asset";

namespace {

// Paths are added and not taken out, so one copy can be pasted repeatedly, even after the
// clipboard was cleared and rewritten.
QSet<QString>& OwnParcels()
{
    static QSet<QString> parcels;
    return parcels;
}

QTemporaryDir* PrivateFolder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        // The user's runtime folder when there is one (private by design),
        // else the temporary folder; either way a new folder of 0700.
        QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (base.isEmpty() || !QFileInfo(base).isDir())
            base = QDir::tempPath();
        dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/casewright-parcels-XXXXXX"));
        // The invalid folder object stays in dir, so later calls answer null too, without a second
        // attempt.
        if (!dir->isValid())
            return nullptr;
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return dir->isValid() ? dir.get() : nullptr;
}

} // namespace

QString CTestAssetClipboard::Token()
{
    static const QString token = [] {
        // Eight 32-bit words make 32 bytes, hence 64 hex digits; the lambda runs once, on the
        // first call.
        quint32 words[8];
        QRandomGenerator::system()->fillRange(words);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    }();
    return token;
}

bool CTestAssetClipboard::Write(const TestAssetRecord& record)
{
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip)
        return false;
    const QString line = record.first + u',' + record.type + u',' + record.kind;
    auto* data = new QMimeData;
    data->setText(line);
    // The program's general marker too, so that the frame's clean-up at
    // close knows the record as ours.
    data->setData(CClipboardRecord::kMarkerFormat, line.toUtf8());
    const QJsonObject o{{"token", Token()}, {"first", record.first}, {"type", record.type}, {"kind", record.kind}};
    data->setData(kPrivateFormat, QJsonDocument(o).toJson(QJsonDocument::Compact));
    // The clipboard takes ownership of data, so it is not deleted here.
    clip->setMimeData(data);
    return true;
}

std::optional<TestAssetRecord> CTestAssetClipboard::Read()
{
    QClipboard* clip = QGuiApplication::clipboard();
    const QMimeData* data = clip ? clip->mimeData() : nullptr;
    if (!data || !data->hasFormat(kPrivateFormat))
        return std::nullopt;
    // Damaged JSON becomes an empty object, which then fails the token test.
    const QJsonObject o = QJsonDocument::fromJson(data->data(kPrivateFormat)).object();
    if (o.value("token").toString() != Token())
        return std::nullopt;
    TestAssetRecord r{o.value("first").toString(), o.value("type").toString(), o.value("kind").toString()};
    if (r.kind != QLatin1String("1") && r.kind != QLatin1String("2"))
        return std::nullopt;
    // A cut record holds an asset key in first, so the parcel test applies to copies alone.
    if (r.kind == QLatin1String("1") && !IsOwnParcel(r.first))
        return std::nullopt;
    return r;
}

void CTestAssetClipboard::Clear()
{
    // An answer from Read also proves that the clipboard exists, so the pointer needs no test of
    // its own.
    if (Read())
        QGuiApplication::clipboard()->clear();
}

QString CTestAssetClipboard::NewParcelPath()
{
    QTemporaryDir* dir = PrivateFolder();
    if (!dir)
        return {};
    static int n = 0;
    // Gives vex-1.xpt, then vex-2.xpt and so on; the file itself is left for the caller to write.
    const QString path = dir->filePath(QStringLiteral("vex-%1.xpt").arg(++n));
    OwnParcels().insert(path);
    return path;
}

bool CTestAssetClipboard::IsOwnParcel(const QString& path) { return OwnParcels().contains(path); }
