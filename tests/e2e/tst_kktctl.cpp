// SPDX-License-Identifier: GPL-3.0-or-later
// kktctl: its command line parsed in process, and the tool run as a process
// against kktsim on a pseudo-terminal.

#include "common/ConnectionSettings.h"
#include "CtlCommandLine.h"
#include "KktSimProcess.h"
#include "ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives kktctl from its arguments to its exit status, output, log file and the frames that reach
// the register. One test calls the parser directly; the others start the built program. Those that
// need a register first start a KktSimProcess of their own, pass its port to kktctl, then compare
// what was printed with the frames the simulator received. Exit status 64 marks a command line
// that was refused before anything was sent, while other failures follow an attempt to open the
// port or talk to the register. Two tests also place or look for ProgSett.ini in the simulator's
// program folder.
constexpr int kUsageError = 64;

using Run = ToolRun;

Run runProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    return runTool(program, arguments, 30000, input);
}

// kktctl from the build, on kktsim's port by its device path.
Run runKktctl(const KktSimProcess& sim, const QStringList& arguments, const QByteArray& input = {})
{
    // The simulator's port goes first and the test's own arguments after it. The row "port does
    // not open" relies on this: it passes a second --port and expects the later one to be used.
    return runProgram(QStringLiteral(KKT_BIN_DIR) + u"/kktctl"_s,
                      QStringList{u"--port"_s, sim.linkPath()} + arguments, input);
}

QStringList lines(const QString& text)
{
    // Blank lines are dropped, among them the empty rest after the last break, so indexes count
    // non-empty lines. Nothing is trimmed: a carriage return or the space after "name: " stays in
    // the line.
    return text.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The slots keep no members, so none depends on what another left behind. A simulator lives for
// one test or one data row, which lets frames be counted from zero.
class KktctlTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesCommandLines();
    void checksTheLink();
    void textParameterRoundTrip_data();
    void textParameterRoundTrip();
    void goodsItemRoundTripAndClear();
    void exitStatusIsTheResult_data();
    void exitStatusIsTheResult();
    void logsEveryCommandWithoutSecrets();
    void logMasksSecretFieldsReadBack_data();
    void logMasksSecretFieldsReadBack();
    void valueFromStandardInput_data();
    void valueFromStandardInput();
    void takesMissingOptionsFromProgSett();
    void neverCreatesProgSett();
    void badArgumentsSendNothing_data();
    void badArgumentsSendNothing();
    void printsHelp();
    void portWithoutRightsNamesItsGroup();
};

void KktctlTest::parsesCommandLines()
{
    CtlCommandLine commandLine;

    // The same parser object is used for three command lines in a row; the later checks therefore
    // also show that a parse leaves nothing of the previous command in the fields compared.
    QCOMPARE(commandLine.parse({u"kktctl"_s, u"check"_s}), CtlCommandLine::Outcome::Run);
    QCOMPARE(commandLine.request().command, CtlCommand::Check);
    // Options that were not given stay unset instead of taking a default, which is what lets
    // values from ProgSett.ini fill them in later.
    QVERIFY(!commandLine.request().port && !commandLine.request().speed &&
            !commandLine.request().timeout && !commandLine.request().kktNumber);

    QCOMPARE(
        commandLine.parse({u"kktctl"_s, u"--port"_s, u"COM3"_s, u"--speed"_s, u"9600"_s,
                           u"--timeout"_s, u"300"_s, u"--kkt"_s, u"513"_s, u"write-param"_s, u"6"_s,
                           u"255"_s, u"3"_s, u"Касса"_s, u"--attr"_s, u"1"_s, u"--raw"_s}),
        CtlCommandLine::Outcome::Run);
    // These checks come before the next parse, since param may refer to the request held inside
    // commandLine.
    const CtlRequest& param = commandLine.request();
    QCOMPARE(param.command, CtlCommand::WriteParam);
    QCOMPARE(param.port, u"COM3"_s);
    QCOMPARE(param.speed, 9600);
    QCOMPARE(param.timeout, 300);
    QCOMPARE(param.kktNumber, 513);
    QCOMPARE(param.table, quint8(6));
    // 255 is the highest value a one-byte row can hold; the refused rows further down try 256 for
    // the table.
    QCOMPARE(param.row, quint8(255));
    QCOMPARE(param.field, quint8(3));
    QCOMPARE(param.text, u"Касса"_s);
    // The attribute is the character typed, so it is 0x31 and not the number 1.
    QCOMPARE(param.attribute, quint8('1'));
    QVERIFY(!param.convert);

    // The value begins with a dash and must still be taken as the value of --price, not as an
    // option named 1.
    QCOMPARE(commandLine.parse({u"kktctl"_s, u"write-item"_s, u"42"_s, u"--price"_s, u"-1"_s}),
             CtlCommandLine::Outcome::Run);
    const TKktGoodsItem& item = commandLine.request().item;
    QCOMPARE(item.Number, quint16(42));
    QCOMPARE(item.Price, u"-1"_s);
    // What is not given: an empty item.
    QCOMPARE(item.Name, QString());
    // The defaults differ in kind: the font is the character '0', the barcode is the text "0" and
    // the department is the number 0.
    QCOMPARE(item.Font, quint8('0'));
    QCOMPARE(item.Barcode, u"0"_s);
    QCOMPARE(item.Department, quint8(0));
}

void KktctlTest::checksTheLink()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));

    const Run run = runKktctl(sim, {u"--kkt"_s, u"1"_s, u"check"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(lines(run.out).value(0), u"result: 0 (done)"_s);
    // The line break belongs to the pattern, so a longer number such as 60001 would not match.
    QVERIFY2(run.out.contains(u"word 8: 6000\n"_s), qPrintable(run.out));
    // fromHex skips characters that are not hex digits, so the space inside the string has no
    // effect and 11 bytes result. Bytes 2 to 5 are 01 00 00 00, the number given with --kkt, low
    // byte first; byte 6 is 0x75, the letter 'u' of the check command.
    QCOMPARE(sim.rxFrames(), QList<QByteArray>{QByteArray::fromHex("1702010000007 50B19B300")});
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlTest::textParameterRoundTrip_data()
{
    QTest::addColumn<QStringList>("write");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("printed");

    // Conversion does not keep letter case: the name is written in mixed case and comes back in
    // capitals.
    QTest::newRow("converted") << QStringList{u"write-param"_s, u"0"_s,      u"1"_s, u"1"_s,
                                              u"Иванов И.И."_s, u"--attr"_s, u"1"_s}
                               << QStringList{u"read-param"_s, u"0"_s, u"1"_s, u"1"_s}
                               << QStringList{u"result: 0 (done)"_s, u"attribute: '1' (0x31)"_s,
                                              u"text: ИВАНОВ И.И."_s};
    // With --raw on both the write and the read, Latin text comes back as it was typed. No --attr
    // is given, so the attribute reads back as '0'.
    QTest::newRow("raw") << QStringList{u"write-param"_s, u"5"_s,        u"5"_s,
                                        u"0"_s,           u"internet"_s, u"--raw"_s}
                         << QStringList{u"read-param"_s, u"5"_s, u"5"_s, u"0"_s, u"--raw"_s}
                         << QStringList{u"result: 0 (done)"_s, u"attribute: '0' (0x30)"_s,
                                        u"text: internet"_s};
    // Shows what conversion puts into the register: Кассир is held as the small Latin letters
    // "kassir", which a read with --raw prints unchanged.
    QTest::newRow("converted, read raw")
        << QStringList{u"write-param"_s, u"4"_s, u"1"_s, u"0"_s, u"Кассир"_s}
        << QStringList{u"read-param"_s, u"4"_s, u"1"_s, u"0"_s, u"--raw"_s}
        << QStringList{u"result: 0 (done)"_s, u"attribute: '0' (0x30)"_s, u"text: kassir"_s};
}

void KktctlTest::textParameterRoundTrip()
{
    QFETCH(QStringList, write);
    QFETCH(QStringList, read);
    QFETCH(QStringList, printed);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));

    const Run written = runKktctl(sim, write);
    QCOMPARE(written.exitCode, 0);
    QCOMPARE(lines(written.out), QStringList{u"result: 0 (done)"_s});
    // The read is a new process, so the value can only come from the simulator and not from
    // anything the writing kktctl remembered.
    const Run readBack = runKktctl(sim, read);
    QCOMPARE(readBack.exitCode, 0);
    QCOMPARE(lines(readBack.out), printed);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlTest::goodsItemRoundTripAndClear()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));

    // One listing serves for both the write and the read. The price -1 appears as 1099511627775,
    // which is 2^40 - 1: five bytes of 0xFF read as an unsigned number. The name is in capitals
    // because it went through the conversion.
    const QStringList stored{u"result: 0 (done)"_s,       u"item: 1234"_s,
                             u"font: '1' (0x31)"_s,       u"name: ХЛЕБ БЕЛЫЙ"_s,
                             u"barcode: 4600000000017"_s, u"price: 1099511627775"_s,
                             u"department: 3"_s};
    const Run written = runKktctl(sim, {u"write-item"_s, u"1234"_s, u"--name"_s, u"Хлеб белый"_s,
                                        u"--font"_s, u"1"_s, u"--barcode"_s, u"4600000000017"_s,
                                        u"--price"_s, u"-1"_s, u"--dept"_s, u"3"_s});
    QCOMPARE(written.exitCode, 0);
    QCOMPARE(lines(written.out), stored);
    const Run read = runKktctl(sim, {u"read-item"_s, u"1234"_s});
    QCOMPARE(read.exitCode, 0);
    QCOMPARE(lines(read.out), stored);

    const Run cleared = runKktctl(sim, {u"clear"_s});
    QCOMPARE(cleared.exitCode, 0);
    QCOMPARE(lines(cleared.out), QStringList{u"result: 0 (done)"_s});
    const Run empty = runKktctl(sim, {u"read-item"_s, u"1234"_s});
    QCOMPARE(empty.exitCode, 0);
    // A cleared item is still read with status 0 and shows the same values that the parser gives
    // an item whose options are left out.
    QCOMPARE(lines(empty.out),
             (QStringList{u"result: 0 (done)"_s, u"item: 1234"_s, u"font: '0' (0x30)"_s,
                          u"name: "_s, u"barcode: 0"_s, u"price: 0"_s, u"department: 0"_s}));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlTest::exitStatusIsTheResult_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("advice"); // how the second line, in words, begins
    QTest::addColumn<QString>("errorOutput");

    // A refusal by the register becomes the exit status as it is, here 7. The rows for no answer,
    // a damaged answer and a busy register expect 2, 3 and 21, which kktctl reports for failures
    // of the exchange.
    QTest::newRow("register status 7")
        << QStringList{u"--status"_s, u"7"_s} << QStringList{u"check"_s} << 7
        << u"ККТ отказала с кодом 7"_s << QString();
    // The short time-out keeps this row from waiting long for an answer that will not come.
    QTest::newRow("no answer") << QStringList{u"--silent"_s}
                               << QStringList{u"--timeout"_s, u"300"_s, u"clear"_s} << 2
                               << u"ККТ не ответила вовремя: проверьте кабель, скорость и номер"_s
                               << QString();
    QTest::newRow("bad checksum") << QStringList{u"--bad-checksum"_s}
                                  << QStringList{u"read-param"_s, u"1"_s, u"1"_s, u"1"_s} << 3
                                  << u"Ответ ККТ повреждён"_s << QString();
    QTest::newRow("busy ten times")
        << QStringList{u"--busy"_s, u"10"_s} << QStringList{u"read-item"_s, u"1"_s} << 21
        << u"ККТ оставалась занятой"_s << QString();
    // 6001 fits into 16 bits and passes the command-line checks, so it is the register that
    // refuses it, with its own code 10.
    QTest::newRow("item outside the base")
        << QStringList() << QStringList{u"read-item"_s, u"6001"_s} << 10
        << u"ККТ отказала с кодом 10"_s << QString();
    // Only this row expects text on the error stream. Its wording comes from the system, so the
    // expected string is built with qt_error_string, while the words in standard output are fixed
    // Russian text.
    QTest::newRow("port does not open")
        << QStringList() << QStringList{u"--port"_s, u"/nonexistent/tty"_s, u"check"_s} << 1
        << u"Порт не открылся (/nonexistent/tty: Нет такого файла или каталога)"_s
        << u"kktctl: /nonexistent/tty: %1\n"_s.arg(qt_error_string(ENOENT));
}

void KktctlTest::exitStatusIsTheResult()
{
    QFETCH(QStringList, simOptions);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, advice);
    QFETCH(QString, errorOutput);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(simOptions), qPrintable(sim.errorString()));
    const Run run = runKktctl(sim, arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.startsWith(u"result: %1 ("_s.arg(exitCode)), qPrintable(run.out));
    QCOMPARE(run.err, errorOutput);
    QVERIFY2(lines(run.out).value(1).startsWith(advice), qPrintable(run.out));
    // Two lines and no more: a failed read must not print an attribute, a text or item fields
    // after the advice.
    QCOMPARE(lines(run.out).size(), 2);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlTest::logsEveryCommandWithoutSecrets()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir logDir;
    const QString logFile = logDir.filePath(u"exchange.log"_s);
    // Nine characters in mixed case with a hyphen. The letter case makes the capital form a
    // different string, and the hyphen is 2d or 2D in hex, so the two hex spellings differ as
    // well.
    const QString password = u"Pa55-word"_s;

    // The password comes on standard input, never on the command line.
    const Run written = runKktctl(sim,
                                  {u"--log"_s, logFile, u"write-param"_s, u"5"_s, u"7"_s, u"0"_s,
                                   u"--value"_s, u"-"_s, u"--raw"_s},
                                  password.toUtf8() + "\n");
    QCOMPARE(written.exitCode, 0);
    // The password must reach the register in plain form; otherwise its absence from the log would
    // prove nothing about masking. value(0) yields an empty array when no frame came, so the check
    // fails instead of reading past the list.
    QVERIFY(sim.rxFrames().value(0).contains(password.toLatin1()));
    const Run read =
        runKktctl(sim, {u"--log"_s, logFile, u"read-param"_s, u"5"_s, u"7"_s, u"0"_s, u"--raw"_s});
    QCOMPARE(lines(read.out).value(2), u"text: "_s + password);
    QCOMPARE(runKktctl(sim, {u"--log"_s, logFile, u"check"_s}).exitCode, 0);

    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    const QList<QByteArray> logLines = log.split('\n');
    // The count is checked before the lines are indexed, because QCOMPARE leaves the test on a
    // mismatch and logLines[2] needs that entry to exist.
    QCOMPARE(logLines.size(), 4); // three lines and the empty rest after the last break
    // A frame without a secret is logged with its bytes readable. No --kkt was given, so bytes 2
    // to 5 are zero here.
    QVERIFY(logLines[2].contains("\tu\t> 17 02 00 00 00 00 75 0B 19"));
    // The log holds frames as hex, so the search covers the plain text, its capital form, and the
    // hex with and without spaces in both letter cases. "Pa" for instance would show as 5061 or as
    // 50 61.
    for (const QByteArray& form :
         {password.toLatin1(), password.toUpper().toLatin1(), password.toLatin1().toHex(),
          password.toLatin1().toHex().toUpper(), password.toLatin1().toHex(' '),
          password.toLatin1().toHex(' ').toUpper()})
        QVERIFY2(!log.contains(form), form.constData());
    // At least 24 bytes in a row are masked although the password has 9, so the log does not give
    // away its length.
    QVERIFY(logLines[0].contains(QByteArray("** ").repeated(24)));
    QVERIFY(logLines[1].contains(QByteArray("** ").repeated(24)));
    // Qt reports the owner's rights a second time as those of the current user, in the bits
    // 0x0700. The mask drops these and keeps owner, group and others, so the comparison amounts to
    // mode 0600.
    constexpr QFileDevice::Permissions notUser{0x7077};
    QCOMPARE(QFileInfo(logFile).permissions() & notUser,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlTest::logMasksSecretFieldsReadBack_data()
{
    QTest::addColumn<QStringList>("address"); // table, row, field
    QTest::addColumn<QString>("secret");

    // The secrets are digits only, which the conversion leaves unchanged. They can therefore be
    // written without --raw and still be searched for in the log as the same bytes.
    QTest::newRow("operator's password") << QStringList{u"0"_s, u"3"_s, u"3"_s} << u"731905"_s;
    QTest::newRow("GSM PIN") << QStringList{u"5"_s, u"4"_s, u"0"_s} << u"48213"_s;
    QTest::newRow("GSM login") << QStringList{u"5"_s, u"6"_s, u"0"_s} << u"55501234"_s;
}

// A secret read back with read-param goes into the log as masked as when it is
// written, though nothing on the command line says it is one.
void KktctlTest::logMasksSecretFieldsReadBack()
{
    QFETCH(QStringList, address);
    QFETCH(QString, secret);
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QTemporaryDir logDir;
    const QString logFile = logDir.filePath(u"exchange.log"_s);

    const Run written = runKktctl(sim, QStringList{u"--log"_s, logFile, u"write-param"_s} +
                                           address + QStringList{secret});
    QCOMPARE(written.exitCode, 0);
    const Run read = runKktctl(sim, QStringList{u"--log"_s, logFile, u"read-param"_s} + address);
    QCOMPARE(read.exitCode, 0);
    QCOMPARE(lines(read.out).value(2), u"text: "_s + secret);

    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    const QByteArray bytes = secret.toLatin1();
    for (const QByteArray& form : {bytes, bytes.toHex(), bytes.toHex().toUpper(), bytes.toHex(' '),
                                   bytes.toHex(' ').toUpper()})
        QVERIFY2(!log.contains(form), form.constData());
    const QList<QByteArray> logLines = log.split('\n');
    // Two commands give two lines; the third entry is the empty rest after the last break, which
    // the loop below leaves out through first(2).
    QCOMPARE(logLines.size(), 3);
    for (const QByteArray& line : logLines.first(2)) {
        const QList<QByteArray> parts = line.split('\t');
        // Checked before parts[3] and parts[4] are used, since indexing past the end of a QList is
        // an error.
        QCOMPARE(parts.size(), 6);
        // Both columns must be masked on both lines, so the secret stays hidden whether it was
        // part of what was written or of what was read.
        QVERIFY2(parts[3].contains(QByteArray("** ").repeated(24)), parts[3].constData());
        QVERIFY2(parts[4].contains(QByteArray("** ").repeated(24)), parts[4].constData());
    }
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlTest::valueFromStandardInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("stored"); // what the register then holds

    // End of input without any line is a usage error and sends nothing, so the old value stays.
    // The next row differs by a single line break: an empty line is a valid value and empties the
    // field.
    QTest::newRow("no line at all") << QByteArray() << kUsageError << 0 << u"old"_s;
    QTest::newRow("an empty line") << QByteArray("\n") << 0 << 1 << QString();
    QTest::newRow("a line without its break") << QByteArray("new") << 0 << 1 << u"new"_s;
    // Reading stops at the first break; "more" is neither sent nor complained about.
    QTest::newRow("only the first line") << QByteArray("new\nmore\n") << 0 << 1 << u"new"_s;
}

void KktctlTest::valueFromStandardInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(int, frames);
    QFETCH(QString, stored);
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const QStringList address{u"5"_s, u"7"_s, u"0"_s, u"--raw"_s};
    // The field first gets "old", so that a value left alone can be told from one that was
    // emptied.
    QCOMPARE(
        runKktctl(sim, QStringList{u"write-param"_s} + address + QStringList{u"old"_s}).exitCode,
        0);

    const Run run = runKktctl(
        sim, QStringList{u"write-param"_s} + address + QStringList{u"--value"_s, u"-"_s}, input);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == kUsageError) {
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(u"kktctl: "_s) && run.err.contains(u"standard input"_s),
                 qPrintable(run.err));
    }
    // The extra 1 is the frame that stored "old". The count is taken before the read-param below,
    // which sends a frame of its own.
    QCOMPARE(sim.rxFrames().size(), 1 + frames);
    const Run read = runKktctl(sim, QStringList{u"read-param"_s} + address);
    QCOMPARE(lines(read.out).value(2), u"text: "_s + stored);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlTest::takesMissingOptionsFromProgSett()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    // A silent register still records what it receives. Exit status 2 then shows that the port
    // opened and the time-out ran out, and the frame shows which register number was used.
    QVERIFY2(sim.start({u"--silent"_s}), qPrintable(sim.errorString()));
    const QString kktctl = kktctlIn(sim.programDir());
    TStructSetting settings;
    settings.Port.Name = sim.comName();
    settings.Port.TimeOut = 300;
    settings.NumKKT = 513;
    // The settings are saved for the simulator's program folder, and kktctl is started from that
    // same folder so that it looks there.
    QVERIFY(SaveSettings(ProgSettPath(sim.programDir()), settings));

    // Port, time-out and register number from the file: no answer after 300 ms.
    QCOMPARE(runProgram(kktctl, {u"check"_s}).exitCode, 2);
    // The simulator reports its frames from another process, so the frame may become visible only
    // after kktctl has ended; QTRY_COMPARE repeats the check until it holds or its time is up.
    QTRY_COMPARE(sim.rxFrames().size(), 1);
    // 513 is 0x0201 and goes out low byte first as 01 02 00 00.
    QCOMPARE(sim.rxFrames().constLast().mid(2, 4), QByteArray::fromHex("01020000"));

    // The command line wins over the file.
    QCOMPARE(runProgram(kktctl, {u"--kkt"_s, u"7"_s, u"check"_s}).exitCode, 2);
    QTRY_COMPARE(sim.rxFrames().size(), 2);
    QCOMPARE(sim.rxFrames().constLast().mid(2, 4), QByteArray::fromHex("07000000"));
    // Status 1 means the port did not open. Had the name from the file been used, the silent
    // register would have given 2.
    QCOMPARE(runProgram(kktctl, {u"--port"_s, u"COM98"_s, u"check"_s}).exitCode, 1);
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
    // Counted again after the simulator has stopped: the attempt on COM98 added no frame.
    QCOMPARE(sim.rxFrames().size(), 2);
}

void KktctlTest::neverCreatesProgSett()
{
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const QString kktctl = kktctlIn(sim.programDir());
    const QString progSett = ProgSettPath(sim.programDir());

    // With neither --port nor a settings file there is no port to use, which counts as a usage
    // error and not as a port failure.
    const Run withoutPort = runProgram(kktctl, {u"check"_s});
    QCOMPARE(withoutPort.exitCode, kUsageError);
    QVERIFY2(withoutPort.err.contains(u"no port"_s), qPrintable(withoutPort.err));
    QCOMPARE(runProgram(kktctl, {u"--port"_s, sim.comName(), u"check"_s}).exitCode, 0);
    // Looked at after both runs, so neither the refused command nor the successful one may have
    // left a file.
    QVERIFY(!QFile::exists(progSett));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

void KktctlTest::badArgumentsSendNothing_data()
{
    // runKktctl puts --port before these arguments, so the row with an empty list still tests a
    // command line that has a port but no command.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");

    QTest::newRow("no command") << QStringList() << u"no command"_s;
    QTest::newRow("unknown command") << QStringList{u"reset"_s} << u"unknown command"_s;
    QTest::newRow("unknown option") << QStringList{u"--fast"_s, u"check"_s} << u"fast"_s;
    QTest::newRow("missing field")
        << QStringList{u"read-param"_s, u"1"_s, u"2"_s} << u"TABLE ROW FIELD"_s;
    QTest::newRow("missing text") << QStringList{u"write-param"_s, u"5"_s, u"5"_s, u"0"_s}
                                  << u"TEXT"_s;
    // With --value the text is no longer one of the positions, so a fourth argument is one too
    // many.
    QTest::newRow("text and --value both")
        << QStringList{u"write-param"_s, u"5"_s, u"5"_s, u"0"_s, u"x"_s, u"--value"_s, u"-"_s}
        << u"TABLE ROW FIELD"_s;
    QTest::newRow("--value other than -")
        << QStringList{u"write-param"_s, u"5"_s, u"5"_s, u"0"_s, u"--value"_s, u"x"_s}
        << u"--value"_s;
    // One position is lacking here too, yet the complaint has to name --value.
    QTest::newRow("--value with another command")
        << QStringList{u"read-param"_s, u"5"_s, u"5"_s, u"--value"_s, u"-"_s} << u"--value"_s;
    QTest::newRow("extra argument") << QStringList{u"check"_s, u"now"_s} << u"no arguments"_s;
    QTest::newRow("table above 255")
        << QStringList{u"read-param"_s, u"256"_s, u"1"_s, u"0"_s} << u"TABLE"_s;
    QTest::newRow("row not a number")
        << QStringList{u"read-param"_s, u"1"_s, u"x"_s, u"0"_s} << u"ROW"_s;
    // The "--" ends the options, so -1 arrives as the field and is refused for its range, not as
    // an unknown option.
    QTest::newRow("negative field")
        << QStringList{u"read-param"_s, u"1"_s, u"1"_s, u"--"_s, u"-1"_s} << u"FIELD"_s;
    QTest::newRow("attribute of two characters")
        << QStringList{u"write-param"_s, u"5"_s, u"5"_s, u"0"_s, u"x"_s, u"--attr"_s, u"01"_s}
        << u"--attr"_s;
    // The euro sign has a byte in Windows-1251, 0x88; it is the two Japanese characters that make
    // this text unfit.
    QTest::newRow("text outside Windows-1251")
        << QStringList{u"write-param"_s, u"5"_s, u"5"_s, u"0"_s, u"€ 日本"_s} << u"TEXT"_s;
    QTest::newRow("item number not a number")
        << QStringList{u"read-item"_s, u"first"_s} << u"N must be"_s;
    // 65536 is the first number that does not fit into 16 bits; cut down to them it would become
    // item 0.
    QTest::newRow("item number above 16 bits")
        << QStringList{u"read-item"_s, u"65536"_s} << u"N must be"_s;
    QTest::newRow("barcode not a number")
        << QStringList{u"write-item"_s, u"1"_s, u"--barcode"_s, u"4600000000017X"_s}
        << u"--barcode"_s;
    // 2147483648 is 2^31, one above the largest signed 32-bit number.
    QTest::newRow("price beyond 32 bits")
        << QStringList{u"write-item"_s, u"1"_s, u"--price"_s, u"2147483648"_s} << u"--price"_s;
    QTest::newRow("font 2") << QStringList{u"write-item"_s, u"1"_s, u"--font"_s, u"2"_s}
                            << u"--font"_s;
    QTest::newRow("department 256")
        << QStringList{u"write-item"_s, u"1"_s, u"--dept"_s, u"256"_s} << u"--dept"_s;
    QTest::newRow("option of another command")
        << QStringList{u"read-item"_s, u"1"_s, u"--raw"_s} << u"--raw"_s;
    QTest::newRow("speed not a number")
        << QStringList{u"--speed"_s, u"fast"_s, u"check"_s} << u"--speed"_s;
    QTest::newRow("time-out 0") << QStringList{u"--timeout"_s, u"0"_s, u"check"_s}
                                << u"--timeout"_s;
    QTest::newRow("option without its value") << QStringList{u"check"_s, u"--kkt"_s} << u"kkt"_s;
}

void KktctlTest::badArgumentsSendNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);

    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    const Run run = runKktctl(sim, arguments);
    QCOMPARE(run.exitCode, kUsageError);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.startsWith(u"kktctl: "_s) && run.err.contains(complaint), qPrintable(run.err));
    // The simulator is stopped before its frames are read, so a frame sent late would still be
    // counted. It has to be running during the command, or an empty list would mean nothing.
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
    QCOMPARE(sim.rxFrames(), QList<QByteArray>());
}

void KktctlTest::printsHelp()
{
    const Run run = runProgram(QStringLiteral(KKT_BIN_DIR) + u"/kktctl"_s, {u"--help"_s});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(u"Usage: kktctl"_s));
    // The two spaces in front tie the match to an indented entry of the command list and not to a
    // mention inside a sentence.
    for (const QString& command : {u"check"_s, u"read-param"_s, u"write-param"_s, u"read-item"_s,
                                   u"write-item"_s, u"clear"_s, u"goods convert"_s})
        QVERIFY2(run.out.contains(u"  "_s + command), qPrintable(command));
    // Differences have a status of their own, apart from every failure.
    QVERIFY(run.out.contains(
        u"config verify and --verify: 100 when the register holds something else."_s));
}

// A serial device of group dialout, mode 0660, as USB adapters come, used by
// someone outside that group: the advice says so and names the group.
void KktctlTest::portWithoutRightsNamesItsGroup()
{
    // getgrnam returns null for an unknown group and otherwise points to storage that the C
    // library may reuse on a later group lookup. The test reads gr_gid from it further down.
    const struct group* dialout = ::getgrnam("dialout");
    // The conditions run from left to right: setpriv is tried only as root and with the group
    // present. The trial run of "true" shows whether this system lets it change user at all.
    if (geteuid() != 0 || !dialout ||
        runProgram(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s,
                                  u"true"_s})
                .exitCode != 0)
        QSKIP("Needs root with a working setpriv and a dialout group: the port is given to "
              "dialout and kktctl is run by nobody.");
    KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    // The link is resolved once, and the same device path is given new rights, passed to --port
    // and expected in the words printed.
    const QString device = QFileInfo(sim.linkPath()).canonicalFilePath();
    const QByteArray path = QFile::encodeName(device);
    QVERIFY(::chown(path.constData(), 0, dialout->gr_gid) == 0);
    QVERIFY(::chmod(path.constData(), 0660) == 0);

    // --clear-groups matters here: a dialout membership inherited from the caller would open the
    // port and no advice would appear.
    const Run run = runProgram(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s,
                                              u"--clear-groups"_s, u"--"_s,
                                              QStringLiteral(KKT_BIN_DIR) + u"/kktctl"_s,
                                              u"--port"_s, device, u"check"_s});

    QCOMPARE(run.exitCode, 1);
    // mid(1) leaves out the result line. The advice breaks its lines with CR LF and lines() splits
    // at LF, so a "\r" remains at the end of all but the last line.
    QCOMPARE(lines(run.out).mid(1),
             (QStringList{u"Нет доступа к порту %1 (%1): отказано в доступе.\r"_s.arg(device),
                          u"Порт доступен пользователям группы dialout. Добавьте себя в неё "
                          u"командой\r"_s,
                          u"sudo usermod -aG dialout $USER\r"_s,
                          u"и войдите в систему заново."_s}));
    QVERIFY2(sim.stop(), qPrintable(sim.errorString()));
}

QTEST_GUILESS_MAIN(KktctlTest)
#include "tst_kktctl.moc"
