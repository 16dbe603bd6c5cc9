// SPDX-License-Identifier: GPL-3.0-or-later
// A goods base file in a folder the user may not write to is rewritten in
// place: the same bytes as a save beside it, and on a full disk the old file
// stays whole.

#include "AsOrdinaryUser.h"
#include "FileSizeLimit.h"
#include "KnownGrids.h"
#include "TestFiles.h"
#include "common/Windows1251.h"
#include "exchange/common/GoodsGrid.h"
#include "exchange/files/GoodsBaseFile.h"
#include "params/GoodsSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both tests put an old file into a temporary folder, take the right to write from the folder,
// save over the file and give the right back before checking the outcome. Root is not bound by
// folder permissions, so main() first tries to continue as an ordinary user, and init() skips the
// tests where that did not work.
constexpr QFile::Permissions kReadOnlyFolder =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser;
// Given back after each save, since QTemporaryDir cannot delete the file from a folder that is
// closed to writing.
constexpr QFile::Permissions kWritableFolder = kReadOnlyFolder | QFile::WriteOwner | QFile::WriteUser;

// An old file with long names and a foreign section, which the save keeps.
QByteArray oldFile(int items)
{
    QString text = u"[Чужой раздел]\r\nключ=1\r\n\r\n"_s;
    for (int item = 1; item <= items; ++item)
        text += u"[ТОВАР_#%1]\r\nНаименование=%2\r\n\r\n"_s.arg(item).arg(QString(200, u'Я'));
    return Windows1251::encode(text);
}

} // namespace

class TestInPlaceSave final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sameBytesAsASaveBeside_data();
    void sameBytesAsASaveBeside();
    void fullDiskLeavesTheOldFile();

private:
    KnownGrids m_grids;
};

void TestInPlaceSave::init()
{
    if (RunsAsRoot())
        QSKIP("Runs as root and could not become an ordinary user (setpriv); root may write "
              "anywhere, so a read-only folder cannot be tried.");
    // init() runs before each test and each data row, so the shared grid starts from the same
    // state: values in the first and the last item, the rest reset.
    GoodsGrid::Reset(m_grids.SGBase);
    m_grids.SGBase.SetCells(GoodsSchema::GridColumn::Name, 1, u"Хлеб"_s);
    m_grids.SGBase.SetCells(GoodsSchema::GridColumn::Price, 6000, u"15.50"_s);
}

void TestInPlaceSave::sameBytesAsASaveBeside_data()
{
    QTest::addColumn<int>("oldItems");
    QTest::newRow("the file grows") << 3;
    // The 200-letter names give way to short or empty ones, so the new content is shorter and the
    // rest of the old file has to be cut off.
    QTest::newRow("the file shrinks") << 6000;
}

void TestInPlaceSave::sameBytesAsASaveBeside()
{
    QFETCH(int, oldItems);
    QTemporaryDir beside;
    QTemporaryDir locked;
    const QString reference = beside.filePath(u"товары.dbtarn"_s);
    const QString target = locked.filePath(u"товары.dbtarn"_s);
    QVERIFY(WriteBytes(reference, oldFile(oldItems)));
    QVERIFY(WriteBytes(target, oldFile(oldItems)));
    QVERIFY(GoodsBaseFile::Save(m_grids.SGBase, reference).ok);

    // Only the folder is closed: the file in it can still be written, but no new file can be
    // created beside it.
    QVERIFY(QFile::setPermissions(locked.path(), kReadOnlyFolder));
    const ExchangeResult saved = GoodsBaseFile::Save(m_grids.SGBase, target);
    QFile::setPermissions(locked.path(), kWritableFolder);

    QVERIFY2(saved.ok, qPrintable(saved.message));
    VerifySameBytes(ReadBytes(target), ReadBytes(reference));
}

void TestInPlaceSave::fullDiskLeavesTheOldFile()
{
    QTemporaryDir locked;
    const QString target = locked.filePath(u"товары.dbtarn"_s);
    // Three items make 713 bytes, far below the limit of 65536 set further down.
    const QByteArray previous = oldFile(3);
    QVERIFY(WriteBytes(target, previous));
    QVERIFY(QFile::setPermissions(locked.path(), kReadOnlyFolder));
    ExchangeResult saved;
    {
        // Room for the old file, not for the new one.
        const FileSizeLimit limit(64 * 1024);
        // Without a working limit the save would simply succeed and show nothing about a full
        // disk.
        QVERIFY(limit.isActive());
        saved = GoodsBaseFile::Save(m_grids.SGBase, target);
    }
    QFile::setPermissions(locked.path(), kWritableFolder);

    QVERIFY(!saved.ok);
    QCOMPARE(saved.message, u"Не удалось записать файл \"%1\":\r\nФайл слишком велик (прежний файл оставлен как был)"_s.arg(
                                QDir::toNativeSeparators(target)));
    QCOMPARE(ReadBytes(target), previous);
    // Hidden and system entries are listed too, so a leftover temporary file would show up even
    // with a dot in front of its name.
    QCOMPARE(QDir(locked.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{u"товары.dbtarn"_s});
}

int main(int argc, char* argv[])
{
    // Has to come before the application and the test object are created, which is why main() is
    // written out here instead of using QTEST_GUILESS_MAIN.
    RunAgainAsOrdinaryUser(argc, argv);
    QCoreApplication application(argc, argv);
    TestInPlaceSave test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inplacesave.moc"
