// SPDX-License-Identifier: GPL-3.0-or-later
// Each program's --help against its manual page, run as the user runs them.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The exit code starts at -1, so a run that never ended normally cannot be taken for one that
// returned 0.
struct Answer
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The program run with no display of any kind, as on a console or over ssh.
Answer run(const QString& program, const QStringList& arguments)
{
    // The rest of the environment is kept, since programs may need things such as library paths.
    // QT_QPA_PLATFORM goes too: a value like "offscreen" set for the test run would hide that a
    // program needs a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    QProcess process;
    process.setProcessEnvironment(environment);
    // The directory is fixed when the test is compiled. The arguments go to the program as a list,
    // with no shell to split or expand them.
    process.start(QDir(QStringLiteral(KKT_BIN_DIR)).filePath(program), arguments);
    Answer answer;
    // This covers a program that could not be started, one still running after 30 seconds and one
    // that crashed. In each case the untouched Answer is returned and the caller's check of the
    // exit code fails.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return answer;
    answer.exitCode = process.exitCode();
    answer.out = QString::fromUtf8(process.readAllStandardOutput());
    answer.err = QString::fromUtf8(process.readAllStandardError());
    return answer;
}

// The page as its text reads: font changes gone, "\-" a plain hyphen.
QString manualPage(const QString& page)
{
    QFile file(QDir(QStringLiteral(KKT_MANUAL_DIR)).filePath(page));
    // An unreadable page gives an empty text, which then shows up as every option of the help
    // being absent from the page.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Font changes have to go before options are looked for. In "\fB-h\fR" the letter B stands
    // right before the hyphen, and optionsIn takes no option that follows a word character.
    text.remove(QRegularExpression(uR"(\\f[BIRP])"_s));
    text.replace(u"\\-"_s, u"-"_s);
    return text;
}

// Every option named anywhere in a text: --long ones and single letters.
QSet<QString> optionsIn(const QString& text)
{
    // The looks behind and ahead keep parts of words out: "by-id" gives no "-i", and "-port" gives
    // no "-p". A long name is taken whole or not at all, so "--ports-dir" never yields "--ports",
    // while "--log=FILE" yields "--log".
    static const QRegularExpression option(uR"((?<![\w-])(--[a-z][a-z0-9-]*|-[a-zA-Z])(?![\w-]))"_s);
    QSet<QString> options;
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        options.insert(match.captured(1));
    return options;
}

// A command's name: its leading lowercase words ("config write FILE" -> "config write").
QString commandName(const QString& synopsis)
{
    // The whole token must match, so a placeholder in capitals, a bracket or an option is no word
    // of the name.
    static const QRegularExpression word(u"^[a-z][a-z-]*$"_s);
    QStringList words;
    for (const QString& token : synopsis.split(u' ', Qt::SkipEmptyParts)) {
        // The search stops at the first other token instead of skipping it: in "goods convert FILE
        // to" the last word is lowercase but belongs to the arguments.
        if (!word.match(token).hasMatch())
            break;
        words.append(token);
    }
    return words.join(u' ');
}

// The help's "Commands:" block: a line indented by two blanks starts a command,
// and its description follows after two blanks or more.
QSet<QString> helpCommands(const QString& help)
{
    QSet<QString> commands;
    const QStringList lines = help.split(u'\n');
    auto line = std::find(lines.begin(), lines.end(), u"Commands:"_s);
    // A program without commands gives an empty set here, and so does a page without the section,
    // so the two agree.
    if (line == lines.end())
        return commands;
    // The heading itself is stepped over, and the first empty line ends the block.
    for (++line; line != lines.end() && !line->isEmpty(); ++line) {
        // A third blank marks a continued description, which names no command.
        if (!line->startsWith(u"  "_s) || line->at(2) == u' ')
            continue;
        // With the indent cut off, the text up to the next double blank is the synopsis: "  config
        // write FILE  Writes it" leaves "config write FILE", and commandName makes "config write"
        // of it.
        const QString synopsis = line->mid(2).section(u"  "_s, 0, 0);
        commands.insert(commandName(synopsis));
    }
    return commands;
}

// The page's COMMANDS section: the tag line after each .TP names a command.
QSet<QString> pageCommands(const QString& page)
{
    QSet<QString> commands;
    const QStringList lines = page.split(u'\n');
    auto line = std::find(lines.begin(), lines.end(), u".SH COMMANDS"_s);
    if (line == lines.end())
        return commands;
    // The next .SH ends the section. A subsection starts with .SS and does not, so its commands
    // are still counted.
    for (++line; line != lines.end() && !line->startsWith(u".SH"_s); ++line) {
        // The tag is on the line after .TP, so a .TP on the last line is passed over rather than
        // read beyond the end.
        if (*line == u".TP"_s && std::next(line) != lines.end())
            commands.insert(commandName(*std::next(line)));
    }
    return commands;
}

// What one side names and the other does not; empty when they agree.
QString disagreement(const QSet<QString>& inHelp, const QSet<QString>& inPage, const QString& page)
{
    // A QSet has no fixed order; sorting keeps the message the same from run to run.
    const auto names = [](const QSet<QString>& set) {
        QStringList list = set.values();
        list.sort();
        return list.join(u", "_s);
    };
    QStringList differences;
    // The difference is taken in both directions, since either side may name something the other
    // lacks. Both findings go into one message, joined by "; ".
    if (const QSet<QString> onlyHelp = inHelp - inPage; !onlyHelp.isEmpty())
        differences.append(u"in --help, not in %1: %2"_s.arg(page, names(onlyHelp)));
    if (const QSet<QString> onlyPage = inPage - inHelp; !onlyPage.isEmpty())
        differences.append(u"in %1, not in --help: %2"_s.arg(page, names(onlyPage)));
    return differences.join(u"; "_s);
}

} // namespace

// Both tests start the built programs through run(). One compares the sets of names taken from the
// help and from the page, the other looks at the exact answer: exit code, error output, first line
// and a phrase.
class ProgramHelpTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpAndPageAgree_data();
    void helpAndPageAgree();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
};

// A few names each side must hold keep an empty reading of both from passing.
void ProgramHelpTest::helpAndPageAgree_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("someOptions");
    QTest::addColumn<QStringList>("someCommands");

    const QStringList always{u"-h"_s, u"--help"_s, u"--version"_s};
#ifdef KKT_WITH_GUI
    // The program is run from the build directory, so the row exists only where the GUI program is
    // built.
    QTest::newRow("kktprog") << u"kktprog"_s << u"kktprog.1"_s << always << QStringList();
#endif
    // The command samples include names of one word, with a hyphen and of two words, so each form
    // that commandName reads is tried.
    QTest::newRow("kktctl") << u"kktctl"_s << u"kktctl.1"_s
                            << always + QStringList{u"--port"_s, u"--log"_s, u"--value"_s}
                            << QStringList{u"check"_s, u"write-param"_s, u"config verify"_s,
                                           u"goods convert"_s, u"ports"_s, u"find"_s};
    QTest::newRow("kktsim") << u"kktsim"_s << u"kktsim.1"_s
                            << always + QStringList{u"--com"_s, u"--ports-dir"_s}
                            << QStringList();
}

// Every option and command that --help names, the page names, and the other way
// round; only kktctl has commands.
void ProgramHelpTest::helpAndPageAgree()
{
    QFETCH(QString, program);
    QFETCH(QString, page);
    QFETCH(QStringList, someOptions);
    QFETCH(QStringList, someCommands);
    const Answer help = run(program, {u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    const QString pageText = manualPage(page);

    const QSet<QString> helpOptions = optionsIn(help.out);
    const QSet<QString> helpCommandNames = helpCommands(help.out);
    // QSet::contains with a set asks whether all its members are present. An empty list of samples
    // therefore passes, as for the programs without commands.
    QVERIFY2(helpOptions.contains(QSet<QString>(someOptions.begin(), someOptions.end())),
             qPrintable(help.out));
    QVERIFY2(helpCommandNames.contains(QSet<QString>(someCommands.begin(), someCommands.end())),
             qPrintable(help.out));

    // The text is both the result and the failure message: empty means that the sides agree.
    const QString options = disagreement(helpOptions, optionsIn(pageText), page);
    QVERIFY2(options.isEmpty(), qPrintable(options));
    const QString commands = disagreement(helpCommandNames, pageCommands(pageText), page);
    QVERIFY2(commands.isEmpty(), qPrintable(commands));
}

void ProgramHelpTest::answersWithoutDisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("saying");

    // The version is compiled into the test, so the programs have to be built from the same
    // setting.
    const QString version = QStringLiteral(KKT_VERSION_TEXT);
#ifdef KKT_WITH_GUI
    QTest::newRow("kktprog --help") << u"kktprog"_s << u"--help"_s
                                    << u"Usage: kktprog [-h | --help | --version]"_s
                                    << u"ProgSett.ini"_s;
    QTest::newRow("kktprog -h") << u"kktprog"_s << u"-h"_s
                                << u"Usage: kktprog [-h | --help | --version]"_s
                                << u"kktprog.log"_s;
    QTest::newRow("kktprog --version") << u"kktprog"_s << u"--version"_s
                                       << u"kktprog "_s + version << u"GPL-3.0-or-later"_s;
#endif
    QTest::newRow("kktxlsread --help") << u"kktxlsread"_s << u"--help"_s
                                       << u"Usage: kktxlsread WORKBOOK.xls"_s
                                       << u"not meant to be run by"_s;
    QTest::newRow("kktxlsread --version") << u"kktxlsread"_s << u"--version"_s
                                          << u"kktxlsread "_s + version << QString();
    QTest::newRow("kktsim --version") << u"kktsim"_s << u"--version"_s
                                      << u"kktsim "_s + version << QString();
}

void ProgramHelpTest::answersWithoutDisplay()
{
    QFETCH(QString, program);
    QFETCH(QString, argument);
    QFETCH(QString, firstLine);
    QFETCH(QString, saying);

    const Answer answer = run(program, {argument});

    QCOMPARE(answer.exitCode, 0);
    // Nothing may go to the error output, not even a warning. A complaint about a missing display
    // would fail here even with exit code 0.
    QCOMPARE(answer.err, QString());
    QVERIFY2(answer.out.endsWith(u'\n'), qPrintable(answer.out));
    // Section 0 is the text before the first line break, so the first line must match in full, not
    // merely begin this way.
    QCOMPARE(answer.out.section(u'\n', 0, 0), firstLine);
    QVERIFY2(answer.out.contains(saying), qPrintable(answer.out));
}

// The test needs no display either: this main makes a QCoreApplication only.
QTEST_GUILESS_MAIN(ProgramHelpTest)
#include "tst_programhelp.moc"
