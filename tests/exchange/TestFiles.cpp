// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestFiles.h"

#include "FileSizeLimit.h"
#include "common/Windows1251.h"
#include "exchange/sheets/XlsTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace Qt::Literals::StringLiterals;

// Locates the fixtures and programs that the exchange tests need, and holds checks that several
// test classes share. AddSaveFailureRows supplies the failures, and VerifySaveFailure provokes one
// in its own temporary folder and inspects what is left. The checks use Qt Test macros, which on
// failure leave only the helper, so a calling test carries on after it.
QString ExchangeData(const QString& relativePath)
{
    return QStringLiteral(KKT_TEST_DATA_DIR "/exchange/") + relativePath;
}

QString XlsReader()
{
    return XlsTool::ReaderProgramIn(QStringLiteral(KKT_BIN_DIR));
}

void VerifySameBytes(const QByteArray& actual, const QByteArray& expected)
{
    if (actual == expected)
        return;
    qsizetype offset = 0;
    while (offset < actual.size() && offset < expected.size() && actual[offset] == expected[offset])
        ++offset;
    const qsizetype lineStart = expected.lastIndexOf('\n', offset - 1) + 1;
    const qsizetype line = expected.first(lineStart).count('\n') + 1;
    const QByteArray context =
        u"sizes %1 and %2, first difference at byte %3 in line %4"_s.arg(actual.size())
            .arg(expected.size())
            .arg(offset)
            .arg(line)
            .toUtf8();
    QCOMPARE(Windows1251::decode(
                 actual.sliced(lineStart).first(qMin<qsizetype>(80, actual.size() - lineStart))),
             Windows1251::decode(expected.sliced(lineStart).first(
                 qMin<qsizetype>(80, expected.size() - lineStart))));
    // Reached when both excerpts are equal, as when the first difference lies more than 80 bytes
    // into its line; otherwise QCOMPARE has already ended the function.
    QFAIL(context.constData());
}

void AddSaveFailureRows()
{
    QTest::addColumn<SaveFailure>("failure");
    QTest::newRow("folder does not exist") << SaveFailure::MissingFolder;
#ifdef Q_OS_UNIX
    QTest::newRow("disk full in the middle") << SaveFailure::DiskFull;
#endif
}

void VerifySaveFailure(SaveFailure failure, const QString& fileName,
                       const std::function<ExchangeResult(const QString& path)>& save)
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // 26 bytes in Windows-1251, well below the 4096 allowed later.
    const QByteArray previous = Windows1251::encode(u"[Прежний файл]\r\nключ=1\r\n\r\n");
    QString target;
    ExchangeResult result;
    switch (failure) {
    case SaveFailure::MissingFolder:
        // The subfolder is never created, so the target cannot be opened for writing.
        target = folder.filePath(u"нет такой папки/"_s + fileName);
        result = save(target);
        break;
    case SaveFailure::DiskFull: {
#ifdef Q_OS_UNIX
        target = folder.filePath(fileName);
        QVERIFY(WriteBytes(target, previous));
        // Room for the previous file, not for a whole save.
        const FileSizeLimit limit(4096);
        result = save(target);
#endif
        break;
    }
    }
    QVERIFY2(!result.ok, "the failed save was reported as done");
    QVERIFY2(result.message.contains(QDir::toNativeSeparators(target)), qPrintable(result.message));
    if (failure == SaveFailure::DiskFull) {
        QCOMPARE(ReadBytes(target), previous);
        // Hidden and system files are listed too, so a leftover temporary file would fail the
        // comparison.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{fileName});
    } else {
        // The save must not create the missing folder on its own.
        QVERIFY(!QFileInfo::exists(QFileInfo(target).path()));
    }
}
