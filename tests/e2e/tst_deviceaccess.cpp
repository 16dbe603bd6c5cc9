// SPDX-License-Identifier: GPL-3.0-or-later
// What kktctl tells an ordinary user whose port it may not open: the group to
// join only when that group may read and write the device, otherwise that only
// the owner may open it and the administrator can give access. Root prepares
// each device and runs kktctl as nobody.

#include "AsOrdinaryUser.h"
#include "ToolProcess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QFile::Permissions kReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::ExeOther;

} // namespace

class TestDeviceAccess final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accessWordsNameOnlyAGroupThatMayUseTheDevice_data();
    void accessWordsNameOnlyAGroupThatMayUseTheDevice();
};

void TestDeviceAccess::accessWordsNameOnlyAGroupThatMayUseTheDevice_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("advice"); // after the line that names the port

    const QString kOwnerOnly =
        u"Открывать порт может только его владелец (root). Попросите администратора\r\n"
        u"дать вам доступ к нему (правилом udev)."_s;

    QTest::newRow("root's alone, 0600")
        << u"root"_s << 0600
        << kOwnerOnly;
    QTest::newRow("root's, group root, 0660")
        << u"root"_s << 0660
        << kOwnerOnly;
    QTest::newRow("root:dialout, 0660")
        << u"dialout"_s << 0660
        << u"Порт доступен пользователям группы dialout. Добавьте себя в неё командой\r\n"
           u"sudo usermod -aG dialout $USER\r\nи войдите в систему заново."_s;
    QTest::newRow("root:dialout, 0640")
        << u"dialout"_s << 0640
        << kOwnerOnly;
}

void TestDeviceAccess::accessWordsNameOnlyAGroupThatMayUseTheDevice()
{
    QFETCH(QString, group);
    QFETCH(int, mode);
    QFETCH(QString, advice);
    if (!RunsAsRoot())
        QSKIP("Needs root to give a device to root and a group.");
    if (QProcess::execute(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s,
                                          u"--clear-groups"_s, u"--"_s, u"true"_s}) != 0)
        QSKIP("setpriv cannot make an ordinary user here.");
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), kReadOnlyFolder));
    const QString device = dir.filePath(u"ttyTEST0"_s);
    QFile made(device);
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();
    QCOMPARE(QProcess::execute(u"chown"_s, {u"root:"_s + group, device}), 0);
    QCOMPARE(QProcess::execute(u"chmod"_s, {QString::number(mode, 8), device}), 0);

    const ToolRun run = runTool(
        u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, u"--"_s,
                       QStringLiteral(KKT_BIN_DIR) + u"/kktctl"_s, u"--port"_s, device,
                       u"check"_s});
    QCOMPARE(run.exitCode, 1);
    const QString words = u"Нет доступа к порту %1 (%1): отказано в доступе.\r\n"_s.arg(device) + advice;
    QVERIFY2(run.out.contains(words), qPrintable(run.out));
}

QTEST_GUILESS_MAIN(TestDeviceAccess)

#include "tst_deviceaccess.moc"
