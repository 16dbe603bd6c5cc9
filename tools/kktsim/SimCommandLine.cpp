// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimCommandLine.h"

#include "RegisterCommands.h"
#include "RegisterState.h"
#include "common/IntegerIn.h"

#include <QCommandLineParser>
#include <limits>
#include <type_traits>

using namespace Qt::Literals::StringLiterals;

namespace {

// parse fills the three place markers with the SimStatus codes, so the help follows the constants.
// QString::arg would also take any other percent sign followed by a digit in this text for a
// marker.
const QString kNotes = uR"(
The emulator makes a pseudo-terminal, links it as <ports-dir>/COM<n> and prints
"READY <link path>" once it answers. It answers the link check 'u', the text
parameter 'p', the goods item 'T' and the clearing of the goods base 'c' from its
memory: text parameters by table, row and field with their attribute byte, and a
goods base of 6000 items. A parameter never written reads as zeros; an empty goods
item has font "0", no name, barcode 0, price 0 and department 0.

kktprog and kktctl look for COMn links in ports/ beside the programs when they
may write there (a build tree, a portable copy), otherwise in the user's
~/.config/kktprog/ports and then in /etc/kktprog/ports; the default <ports-dir>
is the first of these, so a COM name given here reaches them with no other step.

A request with a wrong checksum gets no answer. Statuses of its own:
  %1  goods item number outside 1 to 6000
  %2  mode other than 0 (write) or 1 (read)
  %3  unknown command, or a request of the wrong length or without its end byte

Faults combine. Requests are counted from 1 in the order they arrive; requests
with a wrong checksum do not count. --busy N answers every request cycle with N
busy answers and then the real one, so --busy 1 gives "busy, then done" for every
command and --busy 10 exhausts the ten sends of one command. Busy and error
answers have the command's answer length, carry zeros as data and change nothing.
--short-answer sends only the three header bytes, the status, the end byte and
the checksum over them: 7 bytes, which for 'c' is its normal length.

Trace lines on stderr: "RX <hex>" for every request, "TX <hex>" for every answer,
"-- <note>" for anything else (a wrong checksum, bytes skipped between frames).

SIGTERM or SIGINT stop the emulator: it saves its state and removes its link.
Beside its link it holds <link>.lock with its process number; a link whose lock
no running kktsim holds (one killed with SIGKILL) is replaced.
)"_s;

} // namespace

// Gives Run only when each check has passed. After Error, m_options may hold values from options
// read before the bad one, so the caller should use options() only after Run.
SimCommandLine::Outcome SimCommandLine::parse(const QStringList& arguments,
                                              const QString& defaultPortsDir)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"kktsim - a fiscal register on a pseudo-terminal"_s);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help."_s);
    const QCommandLineOption version(u"version"_s, u"Print the version."_s);
    // The default appears here just in the help text; it is not registered with the parser but
    // applied below when the option is absent.
    const QCommandLineOption portsDir(
        u"ports-dir"_s, u"Folder of the COMn links (default: %1)."_s.arg(defaultPortsDir),
        u"dir"_s);
    const QCommandLineOption com(
        u"com"_s,
        u"Answer as COM<n>, 1 to 99; fails while another kktsim runs on it or a link of "
        u"another program is there (default: the lowest free one)."_s,
        u"n"_s);
    const QCommandLineOption state(
        u"state"_s, u"Load the state from this file at start (if it exists), save it on exit."_s,
        u"file"_s);
    const QCommandLineOption busy(u"busy"_s, u"Answer busy N times before every real answer."_s,
                                  u"n"_s);
    // The default named in this text is written by hand. The value really used comes from
    // SimOptions, so a change there has to be repeated here; the same goes for --status-from.
    const QCommandLineOption busyStatus(u"busy-status"_s,
                                        u"The busy status: 20, 21 or 22 (default 21)."_s, u"s"_s);
    const QCommandLineOption status(
        u"status"_s, u"Answer with this error status (1 to 255) instead of doing the request."_s,
        u"code"_s);
    const QCommandLineOption statusFrom(
        u"status-from"_s, u"Play --status from the K-th request on (default 1)."_s, u"k"_s);
    const QCommandLineOption badChecksum(u"bad-checksum"_s,
                                         u"Corrupt the checksum of every answer."_s);
    const QCommandLineOption silent(u"silent"_s, u"Read requests but never answer."_s);
    const QCommandLineOption shortAnswer(
        u"short-answer"_s,
        u"Send a short but self-consistent answer (status, end byte, checksum)."_s);
    const QCommandLineOption split(
        u"split"_s, u"Send every answer in two halves with a pause of MS milliseconds."_s, u"ms"_s);
    const QCommandLineOption delay(u"delay"_s, u"Wait MS milliseconds before answering."_s,
                                   u"ms"_s);
    const QCommandLineOption baud(
        u"baud"_s,
        u"Simulate the line speed: every frame takes its bytes x 10 bits / N seconds to arrive or leave."_s,
        u"n"_s);
    const QCommandLineOption lineSpeed(
        u"line-speed"_s,
        u"Answer only while the port is set to N baud, as a register set to that speed does."_s,
        u"n"_s);
    const QCommandLineOption trace(u"trace"_s, u"Print every frame in hex on stderr."_s);
    const QCommandLineOption wrongPrice(
        u"wrong-price"_s,
        u"Store goods item N with a price one kopeck above the one written, answering done."_s,
        u"n"_s);
    const QCommandLineOption wrongText(
        u"wrong-text"_s,
        u"Store the text parameters of row N with their first byte one code higher, answering done."_s,
        u"n"_s);
    // An option missing from this list would be reported as unknown by the parser.
    parser.addOptions({help, version, portsDir, com, state, busy, busyStatus, status, statusFrom,
                       badChecksum, silent, shortAnswer, split, delay, baud, lineSpeed, trace,
                       wrongPrice, wrongText});

    // Starts from fresh defaults, so a second call does not inherit options or a message from the
    // first.
    m_options = SimOptions{};
    m_message.clear();
    // QCommandLineParser::parse only reports errors, whereas process would print the message and
    // end the program; here the caller decides.
    if (!parser.parse(arguments)) {
        m_message = parser.errorText();
        return Outcome::Error;
    }
    // Help and version come before the checks of values, so --help works beside a number out of
    // range. An unknown option has already been refused above.
    if (parser.isSet(help)) {
        // Each arg call replaces the lowest marker still present, so the order of the calls has to
        // match %1, %2 and %3.
        m_message = parser.helpText() + kNotes.arg(SimStatus::ItemOutOfRange)
                                            .arg(SimStatus::BadMode)
                                            .arg(SimStatus::BadRequest);
        return Outcome::Help;
    }
    if (parser.isSet(version)) {
        // The version shares Outcome::Help, since both mean text to show and no emulator to run.
        m_message = u"kktsim %1\n"_s.arg(QStringLiteral(KKT_VERSION_TEXT));
        return Outcome::Help;
    }
    if (!parser.positionalArguments().isEmpty()) {
        m_message = u"Unexpected argument: %1"_s.arg(parser.positionalArguments().constFirst());
        return Outcome::Error;
    }

    // Reads one numeric option; false with the message set when it is out of range.
    const auto number = [&](const QCommandLineOption& option, qint64 lowest, qint64 highest,
                            auto& target) {
        // An absent option leaves target untouched and counts as success, so the value target had
        // before serves as the default.
        if (!parser.isSet(option))
            return true;
        const QString text = parser.value(option);
        // The range is checked at 64 bits, before the value is narrowed to the target's type
        // below.
        const std::optional<qint64> value = integerIn(text, lowest, highest);
        if (!value) {
            // For --busy-status 23 this reads: --busy-status takes a whole number from 20 to 22,
            // not "23". The four texts go into a single arg call, so a percent marker typed by the
            // user is not replaced in turn.
            m_message = u"--%1 takes a whole number from %2 to %3, not \"%4\""_s.arg(
                option.names().constFirst(), QString::number(lowest), QString::number(highest),
                text);
            return false;
        }
        // The cast does not check anything, so the highest value passed for an option has to fit
        // its target; the largest limit used with an int below is 100000000.
        target = static_cast<std::remove_reference_t<decltype(target)>>(*value);
        return true;
    };

    // Numbers whose option fields must stay at their defaults when the option is absent, or are
    // narrower than int, are read into these first. busyStatusValue starts from the default
    // because it is copied back without asking whether the option was set.
    int comNumber = 0;
    int busyStatusValue = m_options.busyStatus;
    int errorStatus = 0;
    int splitPause = 0;
    int lineSpeedValue = 0;
    int wrongPriceItem = 0;
    int wrongTextRow = 0;
    // The chain stops at the first bad option, so the message names that one and is not
    // overwritten by a later one. The order is the one written here, not that of the command line.
    // --status starts at 1 because status 0 means done.
    const bool numbersRead =
        number(com, 1, 99, comNumber) && number(busy, 0, 1000000, m_options.busyCount) &&
        number(busyStatus, 20, 22, busyStatusValue) && number(status, 1, 255, errorStatus) &&
        number(statusFrom, 1, std::numeric_limits<qint64>::max(), m_options.errorFrom) &&
        number(split, 0, 60000, splitPause) && number(delay, 0, 600000, m_options.delayMs) &&
        number(baud, 1, 100000000, m_options.baud) &&
        number(lineSpeed, 1, 100000000, lineSpeedValue) &&
        number(wrongPrice, 1, RegisterState::GoodsCount, wrongPriceItem) &&
        number(wrongText, 1, 255, wrongTextRow);
    if (!numbersRead)
        return Outcome::Error;
    // isSet tells a --status-from typed by the user from the default; alone it would have no error
    // status to start playing.
    if (parser.isSet(statusFrom) && !parser.isSet(status)) {
        m_message = u"--status-from needs --status"_s;
        return Outcome::Error;
    }

    m_options.portsDir = parser.isSet(portsDir) ? parser.value(portsDir) : defaultPortsDir;
    // Assigned only when the option was given, so that SimOptions keeps its own initial value
    // otherwise. The zero in the local variable is never passed on, since --com accepts 1 to 99.
    if (parser.isSet(com))
        m_options.comNumber = comNumber;
    // value returns an empty string when --state is absent, as the option has no default.
    m_options.stateFile = parser.value(state);
    // Fits in eight bits, because the range check allowed 20 to 22 and an absent option leaves the
    // default, which came from the same field.
    m_options.busyStatus = static_cast<quint8>(busyStatusValue);
    if (parser.isSet(status))
        m_options.errorStatus = static_cast<quint8>(errorStatus);
    m_options.badChecksum = parser.isSet(badChecksum);
    m_options.silent = parser.isSet(silent);
    m_options.shortAnswer = parser.isSet(shortAnswer);
    // The test is isSet and not a value above zero, so --split 0 is passed on as a pause of 0 ms
    // instead of being treated as absent.
    if (parser.isSet(split))
        m_options.splitPauseMs = splitPause;
    if (parser.isSet(lineSpeed))
        m_options.lineSpeed = lineSpeedValue;
    m_options.trace = parser.isSet(trace);
    // The range check above ties the number to 1 to GoodsCount, the numbers goodsItem accepts, so
    // the fault names an item that can be written.
    if (parser.isSet(wrongPrice))
        m_options.wrongPriceItem = wrongPriceItem;
    // Limited to 255 because a row takes one byte in the request.
    if (parser.isSet(wrongText))
        m_options.wrongTextRow = wrongTextRow;
    return Outcome::Run;
}
