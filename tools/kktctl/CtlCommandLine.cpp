// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlCommandLine.h"

#include "common/IntegerIn.h"
#include "common/Windows1251.h"
#include "link/KktBusyRule.h"
#include "params/GoodsSchema.h"

#include <QCommandLineParser>
#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns kktctl's argument list into a CtlRequest, or into a message saying what is wrong with it.
// commandShapes() is the table that drives it: parse() finds the command there, refuses options
// and argument counts that its shape does not name, and only then hands over to the parse function
// for that kind of command. Those functions rely on these checks when they index arguments. All of
// them fill the shared m_request; the first failure puts its text into m_message and ends the
// parse.
constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();

// One row of the command table: what parse() accepts after a command and whether the connection
// options go with it.
struct CommandShape
{
    QString name;
    CtlCommand command;
    QStringList arguments;      // the positional arguments after the command, by name
    // Spelled as the first name of the option in Options, without dashes; a name that matches none
    // there would allow nothing.
    QStringList commandOptions; // the options this command takes besides the connection ones
    bool usesRegister = true;   // takes the connection options
};

// Builds the table once, on the first call. A new command needs a row here, a case in parse() and
// a line in helpText(); a two-word one also needs its family in commandFamilies() and its form in
// familyUsage().
const QList<CommandShape>& commandShapes()
{
    static const QList<CommandShape> shapes{
        {u"check"_s, CtlCommand::Check, {}, {}},
        {u"read-param"_s, CtlCommand::ReadParam, {u"TABLE"_s, u"ROW"_s, u"FIELD"_s}, {u"raw"_s}},
        {u"write-param"_s,
         CtlCommand::WriteParam,
         {u"TABLE"_s, u"ROW"_s, u"FIELD"_s, u"TEXT"_s},
         {u"attr"_s, u"raw"_s, u"value"_s}},
        {u"read-item"_s, CtlCommand::ReadItem, {u"N"_s}, {}},
        {u"write-item"_s,
         CtlCommand::WriteItem,
         {u"N"_s},
         {u"name"_s, u"font"_s, u"barcode"_s, u"price"_s, u"dept"_s}},
        {u"clear"_s, CtlCommand::Clear, {}, {}},
        {u"config write"_s,
         CtlCommand::ConfigWrite,
         {u"FILE"_s},
         {u"only"_s, u"goods"_s, u"verify"_s, u"changed"_s, u"json"_s}},
        {u"config read"_s, CtlCommand::ConfigRead, {u"FILE"_s}, {u"only"_s, u"goods"_s, u"json"_s}},
        {u"config verify"_s,
         CtlCommand::ConfigVerify,
         {u"FILE"_s},
         {u"only"_s, u"goods"_s, u"json"_s}},
        {u"goods write"_s,
         CtlCommand::GoodsWrite,
         {u"FILE"_s},
         {u"range"_s, u"verify"_s, u"changed"_s, u"dry-run"_s, u"json"_s}},
        {u"goods read"_s, CtlCommand::GoodsRead, {u"FILE"_s}, {u"range"_s, u"json"_s}},
        {u"goods undo"_s, CtlCommand::GoodsUndo, {}, {u"verify"_s, u"dry-run"_s, u"json"_s}},
        {u"goods convert"_s, CtlCommand::GoodsConvert, {u"IN"_s, u"OUT"_s}, {}, false},
        {u"ports"_s, CtlCommand::Ports, {}, {u"json"_s}, false},
        {u"find"_s, CtlCommand::Find, {}, {u"speeds"_s, u"save"_s, u"json"_s}},
    };
    return shapes;
}

// The commands named by two words.
const QStringList& commandFamilies()
{
    static const QStringList families{u"config"_s, u"goods"_s};
    return families;
}

// The reply to a wrong second word or argument count. Each family but goods gets the config text,
// so a third family needs a branch of its own.
QString familyUsage(const QString& family)
{
    return family == u"goods"_s ? u"goods takes convert IN OUT, write FILE, read FILE or undo"_s
                                : u"config takes write FILE, read FILE or verify FILE"_s;
}

} // namespace

// Every option kktctl knows; a command takes those its shape names.
struct CtlCommandLine::Options
{
    // Descriptions stay empty because helpText() is written by hand. The value name does matter:
    // with it an option takes a value, without it the option is a switch.
    QCommandLineOption help{{u"h"_s, u"help"_s}, QString()};
    QCommandLineOption port{u"port"_s, QString(), u"COMn"_s};
    QCommandLineOption speed{u"speed"_s, QString(), u"N"_s};
    QCommandLineOption timeout{u"timeout"_s, QString(), u"MS"_s};
    QCommandLineOption kkt{u"kkt"_s, QString(), u"N"_s};
    QCommandLineOption log{u"log"_s, QString(), u"FILE"_s};
    QCommandLineOption raw{u"raw"_s, QString()};
    QCommandLineOption attr{u"attr"_s, QString(), u"C"_s};
    QCommandLineOption name{u"name"_s, QString(), u"TEXT"_s};
    QCommandLineOption font{u"font"_s, QString(), u"0|1"_s};
    QCommandLineOption barcode{u"barcode"_s, QString(), u"DIGITS"_s};
    QCommandLineOption price{u"price"_s, QString(), u"KOPECKS"_s};
    QCommandLineOption dept{u"dept"_s, QString(), u"N"_s};
    QCommandLineOption value{u"value"_s, QString(), u"-"_s};
    QCommandLineOption only{u"only"_s, QString(), u"LIST"_s};
    QCommandLineOption goods{u"goods"_s, QString(), u"A-B"_s};
    QCommandLineOption range{u"range"_s, QString(), u"A-B"_s};
    QCommandLineOption verify{u"verify"_s, QString()};
    QCommandLineOption changed{u"changed"_s, QString()};
    QCommandLineOption dryRun{u"dry-run"_s, QString()};
    QCommandLineOption speeds{u"speeds"_s, QString(), u"LIST"_s};
    QCommandLineOption save{u"save"_s, QString()};
    QCommandLineOption json{u"json"_s, QString()};

    // The options handed to the parser as connection options; isConnection() must list the same
    // names, or parse() would refuse the one left out.
    QList<QCommandLineOption> connection() const { return {port, speed, timeout, kkt, log}; }
    bool isConnection(const QCommandLineOption& option) const
    {
        const QStringList names{u"port"_s, u"speed"_s, u"timeout"_s, u"kkt"_s, u"log"_s};
        return names.contains(option.names().constFirst());
    }
    // An option missing from this list is unknown to the parser, and parse() could not check
    // whether it goes with the command.
    QList<QCommandLineOption> commandOnes() const
    {
        return {raw,   attr,  name,   font,    barcode, price,  dept, value, only,
                goods, range, verify, changed, dryRun,  speeds, save, json};
    }
};

// Only the busy status range and the number of tries are filled in, from KktBusyRule, so they
// follow its constants. The rest is plain text to be kept in step with commandShapes(), Options
// and offeredSpeeds(). All three values go in with one arg() call, which replaces the markers %1
// to %3 in one pass.
QString CtlCommandLine::helpText()
{
    return uR"(Usage: kktctl [--port COMn] [--speed N] [--timeout MS] [--kkt N] COMMAND ...
       kktctl goods convert IN OUT
       kktctl ports

Runs commands on a fiscal register and prints what it answers, moves whole
configurations and goods bases between files and the register, or converts a
goods base file.

Commands:
  check                              link check
  read-param TABLE ROW FIELD [--raw] read a text parameter
  write-param TABLE ROW FIELD TEXT [--attr C] [--raw]
  write-param TABLE ROW FIELD --value - [--attr C] [--raw]
                                     write a text parameter (attribute byte C,
                                     one character, default "0"); with
                                     --value - the text is the first line of
                                     standard input, so a password stays off
                                     the command line and out of the log (no
                                     line there is a command line error)
  read-item N                        read goods item N
  write-item N [--name TEXT] [--font 0|1] [--barcode DIGITS]
               [--price KOPECKS] [--dept N]
                                     write goods item N (missing values: empty
                                     name, font 0, barcode 0, price 0, dept 0)
  clear                              clear the goods base
  config write FILE [--only LIST] [--goods A-B] [--verify] [--changed]
                                     write a configuration file (*.conf) into the
                                     register, section by section as kktprog's
                                     frames write them; --verify reads it back;
                                     the GPRS password, which the file does not
                                     hold, stays as the register has it;
                                     --changed writes of the goods only what
                                     changed, as goods write --changed does
  config read FILE [--only LIST] [--goods A-B]
                                     read the register into a configuration file;
                                     in an existing file only the sections and
                                     items read change, all else keeps its bytes
  config verify FILE [--only LIST] [--goods A-B]
                                     compare the register with a configuration
                                     file; exit status 100 and the differences
                                     listed when they differ (secrets as '*')
  goods write FILE [--range A-B] [--verify]
                                     write a goods base file into the register;
                                     the values its import replaced go to
                                     standard error
  goods write FILE --changed [--dry-run] [--verify]
                                     write only the items that differ from what
                                     the register was last seen holding (kept
                                     after every whole read, write or verify of
                                     its goods); first reads a spot check of
                                     items left alone, exit status 100 when the
                                     register holds something else, and lists
                                     the changes; --dry-run stops there
  goods undo [--dry-run] [--verify]  write back the items the last --changed
                                     write overwrote, the same way
  goods read FILE [--range A-B]      read the register's goods into a goods base
                                     file (*.dbtarn or *.1cdb)
  goods convert IN OUT               convert a goods base file: IN is *.dbtarn,
                                     *.1cdb, *.xls, *.xlsx, *.ods or *.csv, OUT
                                     is *.dbtarn, *.1cdb, *.xlsx or *.csv; OUT is
                                     written only when IN was read whole
  ports                              list this PC's COM names with their devices
  find [--speeds LIST] [--save]      look for a register on every port at every
                                     speed; --save puts the first one found into
                                     ProgSett.ini

Options:
  --port COMn    the register's port; a name starting with "/" is a device path
  --speed N      line speed in baud
  --timeout MS   read time-out in milliseconds
  --kkt N        the register's number
  --log FILE     append one line per command to FILE: time, port, command,
                 frames in hex, result and its meaning (made owner-only)
  --raw          send and read the text as it stands, without the register's
                 character conversion (otherwise it is upper-cased and converted)
  --only LIST    sections, any of gsm,operators,goods,groups,cliche,agents (all by
                 default); they are always transferred in that order
  --goods A-B    goods items A to B of the configuration (default 1-6000)
  --range A-B    goods items A to B of the goods base (default 1-6000)
  --speeds LIST  speeds for find, comma-separated (default
                 115200,57600,38400,19200,9600,4800,2400,1200)
  --json         print one result object on standard output: "exitStatus",
                 and "result" as "equal", "differs" or "failed" for a command
                 that compares, otherwise the exit status again
  -h, --help     show this help
  --version      print the version

Missing connection options come from ProgSett.ini where kktprog keeps it: beside
kktctl, or ~/.config/kktprog/ProgSett.ini when that folder may not be written
(port, 19200 baud, 3500 ms, register 0 when the file lacks them); the file is
only read, except by find --save.
TABLE, ROW, FIELD and the department are 0 to 255, the item number N is 0 to 65535
(the register keeps items 1 to 6000), the barcode is a 64-bit and the price a
32-bit whole number; texts hold Windows-1251 characters only.
On a terminal, transfers show one line of progress on standard error.

Exit status: the command's result: 0 done, 1 the port could not be opened or set
up, 2 no answer, 3 bad checksum, otherwise the register's status (%1 to %2: busy
%3 times). 64: the command line is wrong and nothing was sent. 65: the file is
missing, unreadable or not what the command reads, or it holds a value that the
register would refuse or cut (a department above 255, a text longer than its
field: the first one is named); nothing was sent. 73: the file to read into
cannot be written; nothing was sent. 75: another program holds the port; nothing
was sent (a command holds the port for its whole run).
config verify and --verify: 100 when the register holds something else.
--changed and goods undo: 100 when there is no snapshot of the register to trust
or the spot check finds it holds something else; nothing was written.
config and goods write/read/verify: 130 when Ctrl+C (or SIGTERM) stopped the run
after the command under way; the first item not done stands on standard error.
find: 0 when a register answered, 2 when none did.
goods convert: 0 done, 1 the input was rejected or the output could not be
written (the reason on standard error), 64 the command line is wrong, 66 the
input is missing or unreadable, 73 the output cannot be made or written.
)"_s.arg(QString::number(KktBusyRule::FirstStatus), QString::number(KktBusyRule::LastStatus),
         KktBusyRule::AttemptsInEnglish);
}

// parseFind() takes the list as it stands when --speeds is absent; helpText() spells it out as
// well.
QList<qint32> CtlCommandLine::offeredSpeeds()
{
    return {115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200};
}

// Works in a fixed order: option syntax, help, command name, options allowed, argument count,
// connection options, then the command's own values. An Error outcome comes with a text in
// m_message. The list must start with the program's name, which QCommandLineParser skips.
CtlCommandLine::Outcome CtlCommandLine::parse(const QStringList& arguments)
{
    // Cleared so that nothing of an earlier parse() on the same object shows through.
    m_request = CtlRequest{};
    m_message.clear();

    const Options options;
    QCommandLineParser parser;
    parser.addOptions({options.help});
    parser.addOptions(options.connection());
    parser.addOptions(options.commandOnes());

    // Unlike process(), parse() of QCommandLineParser does not end the program on a bad option, so
    // the caller decides what to do.
    if (!parser.parse(arguments)) {
        m_message = parser.errorText();
        return Outcome::Error;
    }
    // Asked before the command is looked up, so --help works alone and beside a wrong command,
    // though not beside an unknown option, which failed above.
    if (parser.isSet(options.help)) {
        m_message = helpText();
        return Outcome::Help;
    }

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        fail(u"no command given"_s);
        return Outcome::Error;
    }
    QString commandName = positional.takeFirst();
    // A family word is joined with the next one: "config", "read", "a.conf" become the command
    // "config read" and one positional argument. A lone "config" stays as it is, matches no shape
    // and gets the family's usage.
    const bool inFamily = commandFamilies().contains(commandName);
    if (inFamily && !positional.isEmpty())
        commandName += u' ' + positional.takeFirst();
    const auto& shapes = commandShapes();
    const auto shape = std::find_if(shapes.begin(), shapes.end(),
                                    [&](const CommandShape& s) { return s.name == commandName; });
    if (shape == shapes.end()) {
        // section() cuts "goods foo" back to "goods", the key familyUsage() expects.
        fail(inFamily ? familyUsage(commandName.section(u' ', 0, 0))
                      : u"unknown command \"%1\""_s.arg(commandName));
        return Outcome::Error;
    }
    m_request.command = shape->command;
    m_request.name = shape->name;

    // Each known option is tried, so a misplaced one is refused and not silently ignored: --range
    // with config read fails here, as its shape has --goods. Code further down may therefore take
    // a set option as belonging to the command.
    for (const QCommandLineOption& option : options.connection() + options.commandOnes()) {
        const QString optionName = option.names().constFirst();
        const bool allowed = shape->commandOptions.contains(optionName) ||
                             (shape->usesRegister && options.isConnection(option));
        if (parser.isSet(option) && !allowed) {
            fail(u"--%1 does not go with %2"_s.arg(optionName, commandName));
            return Outcome::Error;
        }
    }
    QStringList expectedArguments = shape->arguments;
    if (parser.isSet(options.value)) {
        if (parser.value(options.value) != u"-"_s) {
            fail(u"--value takes \"-\" (standard input)"_s);
            return Outcome::Error;
        }
        // Only write-param allows --value, so there is an entry to remove: four arguments become
        // TABLE, ROW and FIELD.
        expectedArguments.removeLast(); // the text comes from standard input
    }
    // Past this test positional has exactly the expected length, which the fixed indexes below
    // rest on.
    if (positional.size() != expectedArguments.size()) {
        const QString expected =
            expectedArguments.isEmpty() ? u"no arguments"_s : expectedArguments.join(u' ');
        fail(inFamily ? familyUsage(commandName.section(u' ', 0, 0))
                      : u"%1 takes %2"_s.arg(commandName, expected));
        return Outcome::Error;
    }
    m_request.json = parser.isSet(options.json);
    // For goods convert and ports nothing is parsed here; a connection option beside them was
    // already refused.
    if (shape->usesRegister && !parseConnection(parser, options))
        return Outcome::Error;

    bool parsed = true;
    switch (m_request.command) {
    case CtlCommand::ReadParam:
    case CtlCommand::WriteParam:
        parsed = parseParamCommand(parser, options, positional);
        break;
    case CtlCommand::ReadItem:
    case CtlCommand::WriteItem:
        parsed = parseItemCommand(parser, options, positional);
        break;
    case CtlCommand::ConfigWrite:
    case CtlCommand::ConfigRead:
    case CtlCommand::ConfigVerify:
    case CtlCommand::GoodsWrite:
    case CtlCommand::GoodsRead:
        parsed = parseTransferCommand(parser, options, positional);
        break;
    case CtlCommand::GoodsUndo:
        // An undo has no file argument and is by nature a --changed run over the goods section, so
        // these two are set and not parsed.
        m_request.sections = {ConfigSection::Goods};
        m_request.changed = true;
        m_request.verify = parser.isSet(options.verify);
        m_request.dryRun = parser.isSet(options.dryRun);
        break;
    case CtlCommand::GoodsConvert:
        m_request.goodsIn = positional[0];
        m_request.goodsOut = positional[1];
        return Outcome::ConvertGoods;
    case CtlCommand::Find:
        parsed = parseFind(parser, options);
        break;
    // With no default label here, a compiler can warn when a new CtlCommand has no case.
    case CtlCommand::Check:
    case CtlCommand::Clear:
    case CtlCommand::Ports:
        break;
    }
    return parsed ? Outcome::Run : Outcome::Error;
}

// Checks port and log first, then the three numbers. Options not given leave their fields of
// m_request untouched, which keeps missing apart from given.
bool CtlCommandLine::parseConnection(const QCommandLineParser& parser, const Options& options)
{
    if (parser.isSet(options.port)) {
        if (parser.value(options.port).isEmpty())
            return fail(u"--port needs a port name"_s);
        m_request.port = parser.value(options.port);
    }
    if (parser.isSet(options.log)) {
        if (parser.value(options.log).isEmpty())
            return fail(u"--log needs a file name"_s);
        m_request.logFile = parser.value(options.log);
    }
    // Checks one numeric option and stores it. Not given counts as success and leaves target
    // alone; the cast to qint32 loses nothing, since the upper bound is kInt32Max and the lower
    // ones are 0 or 1.
    const auto optional = [&](const QCommandLineOption& option, qint64 lowest,
                              std::optional<qint32>& target) {
        if (!parser.isSet(option))
            return true;
        const std::optional<qint64> value =
            number(u"--"_s + option.names().constFirst(), parser.value(option), lowest, kInt32Max);
        if (value)
            target = qint32(*value);
        return value.has_value();
    };
    // && stops at the first bad value, so m_message names that one. Speed and time-out start at 1,
    // while register number 0 is valid.
    return optional(options.speed, 1, m_request.speed) &&
           optional(options.timeout, 1, m_request.timeout) &&
           optional(options.kkt, 0, m_request.kktNumber);
}

// Fills the fields for read-param and write-param. The text and attribute are checked before the
// three numbers, so a command line wrong in both places is reported for the text.
bool CtlCommandLine::parseParamCommand(const QCommandLineParser& parser, const Options& options,
                                       const QStringList& arguments)
{
    if (m_request.command == CtlCommand::WriteParam) {
        // With --value the arguments end at FIELD, so arguments[3] must not be read;
        // m_request.text is left alone and no Windows-1251 check takes place here.
        m_request.textFromInput = parser.isSet(options.value);
        if (!m_request.textFromInput) {
            m_request.text = arguments[3];
            if (!windows1251Text(u"TEXT"_s, m_request.text))
                return false;
        }
        if (parser.isSet(options.attr)) {
            const QString attribute = parser.value(options.attr);
            // size() counts UTF-16 units, so a character outside the basic plane counts as two and
            // is refused.
            if (attribute.size() != 1 || !Windows1251::canEncode(attribute[0]))
                return fail(u"--attr takes one character, not \"%1\""_s.arg(attribute));
            // Kept as its Windows-1251 byte: "1" becomes 49, not 1.
            m_request.attribute = static_cast<quint8>(Windows1251::encode(attribute[0]));
        }
    }
    const std::optional<qint64> table = number(u"TABLE"_s, arguments[0], 0, 255);
    // Each number is parsed only when the one before it was good; otherwise a later failure would
    // overwrite the message of the first. A valid field therefore means that all three are valid.
    const std::optional<qint64> row = table ? number(u"ROW"_s, arguments[1], 0, 255) : std::nullopt;
    const std::optional<qint64> field =
        row ? number(u"FIELD"_s, arguments[2], 0, 255) : std::nullopt;
    if (!field)
        return false;
    m_request.table = quint8(*table);
    m_request.row = quint8(*row);
    m_request.field = quint8(*field);
    m_request.convert = !parser.isSet(options.raw);
    return true;
}

// Fills m_request.item; read-item needs the number only. For write-item the options are checked
// before N.
bool CtlCommandLine::parseItemCommand(const QCommandLineParser& parser, const Options& options,
                                      const QStringList& arguments)
{
    TKktGoodsItem& item = m_request.item;
    if (m_request.command == CtlCommand::WriteItem) {
        item.Name = parser.value(options.name);
        // Barcode and price stay text in the item; number() only tests that they fit 64 and 32
        // bits, negative values included, and its result is dropped.
        item.Barcode = parser.isSet(options.barcode) ? parser.value(options.barcode) : u"0"_s;
        item.Price = parser.isSet(options.price) ? parser.value(options.price) : u"0"_s;
        if (!windows1251Text(u"--name"_s, item.Name) ||
            !number(u"--barcode"_s, item.Barcode, std::numeric_limits<qint64>::min(),
                    std::numeric_limits<qint64>::max()) ||
            !number(u"--price"_s, item.Price, std::numeric_limits<qint32>::min(), kInt32Max))
            return false;
        // Without --dept or --font the item keeps the defaults of a fresh TKktGoodsItem.
        if (parser.isSet(options.dept)) {
            const std::optional<qint64> department =
                number(u"--dept"_s, parser.value(options.dept), 0, 255);
            if (!department)
                return false;
            item.Department = quint8(*department);
        }
        if (parser.isSet(options.font)) {
            const QString fontText = parser.value(options.font);
            if (fontText != u"0"_s && fontText != u"1"_s)
                return fail(u"--font takes 0 (narrow) or 1 (wide), not \"%1\""_s.arg(fontText));
            // Stores the character code, not the digit's value: "1" gives 49.
            item.Font = static_cast<quint8>(fontText[0].unicode());
        }
    }
    // 65535 is the most quint16 holds; the bound is the field's width, not the size of the goods
    // base.
    const std::optional<qint64> itemNumber = number(u"N"_s, arguments[0], 0, 65535);
    if (!itemNumber)
        return false;
    item.Number = quint16(*itemNumber);
    return true;
}

// Serves the config and goods transfers, which differ in two points: a goods command has its
// section fixed and takes its range from --range, a config command picks sections with --only and
// takes the range from --goods.
bool CtlCommandLine::parseTransferCommand(const QCommandLineParser& parser, const Options& options,
                                          const QStringList& arguments)
{
    m_request.file = arguments[0];
    m_request.verify = parser.isSet(options.verify);
    m_request.changed = parser.isSet(options.changed);
    m_request.dryRun = parser.isSet(options.dryRun);
    if (m_request.dryRun && !m_request.changed)
        return fail(u"--dry-run goes with --changed"_s);
    const bool goodsBase =
        m_request.command == CtlCommand::GoodsWrite || m_request.command == CtlCommand::GoodsRead;
    // --only is in no goods shape, so this choice is not overwritten below.
    if (goodsBase)
        m_request.sections = {ConfigSection::Goods};
    if (parser.isSet(options.only)) {
        QString badName;
        const std::optional<ConfigSections> sections =
            ConfigSection::parseList(parser.value(options.only), badName);
        if (!sections)
            return fail(u"--only takes sections among gsm,operators,goods,groups,cliche,agents, "
                        u"not \"%1\""_s.arg(badName));
        m_request.sections = *sections;
    }

    // Runs after --only has been applied, since that may have left out the goods section.
    if (m_request.changed && !m_request.sections.contains(ConfigSection::Goods))
        return fail(u"--changed needs the goods section in --only"_s);
    const QCommandLineOption& rangeOption = goodsBase ? options.range : options.goods;
    if (!parser.isSet(rangeOption))
        return true;
    const QString what = u"--"_s + rangeOption.names().constFirst();
    if (m_request.changed)
        return fail(u"--changed compares the whole goods base: it does not go with %1"_s.arg(what));
    if (!m_request.sections.contains(ConfigSection::Goods))
        return fail(u"%1 needs the goods section in --only"_s.arg(what));
    const QString text = parser.value(rangeOption);
    // "5-10" gives two ends, "5" gives one that serves as both A and B (5 to 5), and "1-2-3" gives
    // three and is refused.
    const QStringList ends = text.split(u'-');
    const auto bad = [&] {
        // All three go into one arg() call, so a %1 typed by the user in the range is not taken
        // for a marker.
        return fail(u"%1 takes A-B with 1 <= A <= B <= %2, not \"%3\""_s.arg(
            what, QString::number(GoodsSchema::kItemCount), text));
    };
    if (ends.size() > 2)
        return bad();
    const std::optional<qint64> first = integerIn(ends[0], 1, GoodsSchema::kItemCount);
    const std::optional<qint64> last =
        integerIn(ends.value(ends.size() - 1), 1, GoodsSchema::kItemCount);
    if (!first || !last || *first > *last)
        return bad();
    m_request.goods = {int(*first), int(*last)};
    return true;
}

// Without --speeds the offered list is used; with it the list is replaced, not extended. The order
// typed is kept and repeats are dropped: "9600,19200,9600" gives 9600, 19200.
bool CtlCommandLine::parseFind(const QCommandLineParser& parser, const Options& options)
{
    m_request.save = parser.isSet(options.save);
    m_request.speeds = offeredSpeeds();
    if (!parser.isSet(options.speeds))
        return true;
    m_request.speeds.clear();
    for (const QString& text : parser.value(options.speeds).split(u',')) {
        const std::optional<qint64> speed = number(u"--speeds"_s, text.trimmed(), 1, kInt32Max);
        if (!speed)
            return false;
        if (!m_request.speeds.contains(qint32(*speed)))
            m_request.speeds.append(qint32(*speed));
    }
    return true;
}

// Wraps integerIn() and words the failure, with what as the name the user sees. Success leaves
// m_message alone, so callers must stop at the first empty result to keep its message.
std::optional<qint64> CtlCommandLine::number(const QString& what, const QString& text,
                                             qint64 lowest, qint64 highest)
{
    const std::optional<qint64> value = integerIn(text, lowest, highest);
    if (!value)
        m_message = u"%1 must be a whole number from %2 to %3, not \"%4\""_s.arg(
            what, QString::number(lowest), QString::number(highest), text);
    return value;
}

// Names the offending argument but not the character; returns false through fail(), so callers can
// chain it with ||.
bool CtlCommandLine::windows1251Text(const QString& what, const QString& text)
{
    if (Windows1251::canEncode(text))
        return true;
    return fail(u"%1 holds characters that the register's code page (Windows-1251) lacks"_s.arg(
        what));
}

// Returns false in every case, so that a bool function can report and leave in one statement;
// parse(), which returns an Outcome, calls it and returns Error separately.
bool CtlCommandLine::fail(const QString& message)
{
    m_message = message;
    return false;
}
