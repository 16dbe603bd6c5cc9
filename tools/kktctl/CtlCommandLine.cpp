#include "CtlCommandLine.h"

#include "common/Windows1251.h"

#include <QCommandLineParser>
#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

struct CommandShape
{
    QString name;
    CtlCommand command;
    QStringList arguments;      // the positional arguments after the command, by name
    QStringList commandOptions; // the options this command takes besides the connection ones
};

const QList<CommandShape>& commandShapes()
{
    static const QList<CommandShape> shapes{
        {u"check"_s, CtlCommand::Check, {}, {}},
        {u"read-param"_s, CtlCommand::ReadParam, {u"TABLE"_s, u"ROW"_s, u"FIELD"_s}, {u"raw"_s}},
        {u"write-param"_s,
         CtlCommand::WriteParam,
         {u"TABLE"_s, u"ROW"_s, u"FIELD"_s, u"TEXT"_s},
         {u"attr"_s, u"raw"_s}},
        {u"read-item"_s, CtlCommand::ReadItem, {u"N"_s}, {}},
        {u"write-item"_s,
         CtlCommand::WriteItem,
         {u"N"_s},
         {u"name"_s, u"font"_s, u"barcode"_s, u"price"_s, u"dept"_s}},
        {u"clear"_s, CtlCommand::Clear, {}, {}},
    };
    return shapes;
}

// A whole decimal number from lowest to highest, or nothing.
std::optional<qint64> integerIn(const QString& text, qint64 lowest, qint64 highest)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

QString CtlCommandLine::helpText()
{
    return uR"(Usage: kktctl [--port COMn] [--speed N] [--timeout MS] [--kkt N] COMMAND ...
       kktctl goods convert IN OUT

Runs one command on a fiscal register and prints what it answers, or converts a
goods base file.

Commands:
  check                              link check
  read-param TABLE ROW FIELD [--raw] read a text parameter
  write-param TABLE ROW FIELD TEXT [--attr C] [--raw]
                                     write a text parameter (attribute byte C,
                                     one character, default "0")
  read-item N                        read goods item N
  write-item N [--name TEXT] [--font 0|1] [--barcode DIGITS]
               [--price KOPECKS] [--dept N]
                                     write goods item N (missing values: empty
                                     name, font 0, barcode 0, price 0, dept 0)
  clear                              clear the goods base
  goods convert IN OUT               convert a goods base file: IN is *.dbtarn,
                                     *.1cdb, *.xls, *.xlsx, *.ods or *.csv, OUT
                                     is *.dbtarn, *.1cdb, *.xlsx or *.csv; OUT is
                                     written only when IN was read whole

Options:
  --port COMn    the register's port; a name starting with "/" is a device path
  --speed N      line speed in baud
  --timeout MS   read time-out in milliseconds
  --kkt N        the register's number
  --raw          send and read the text as it stands, without the register's
                 character conversion (otherwise it is upper-cased and converted)
  -h, --help     show this help

Missing connection options come from ProgSett.ini beside kktctl (port, 19200 baud,
3500 ms, register 0 when the file lacks them); the file is only read.
TABLE, ROW, FIELD and the department are 0 to 255, the item number N is 0 to 65535
(the register keeps items 1 to 6000), the barcode is a 64-bit and the price a
32-bit whole number; texts hold Windows-1251 characters only.

Exit status: the command's result: 0 done, 1 the port could not be opened or set
up, 2 no answer, 3 bad checksum, otherwise the register's status (20 to 22: busy
ten times). 64: the command line is wrong and nothing was sent.
goods convert: 0 done, 1 the input was rejected or the output could not be
written (the reason on standard error), 64 the command line is wrong.
)"_s;
}

CtlCommandLine::Outcome CtlCommandLine::parse(const QStringList& arguments)
{
    m_request = CtlRequest{};
    m_message.clear();

    QCommandLineParser parser;
    const QCommandLineOption help({u"h"_s, u"help"_s}, QString());
    const QCommandLineOption port(u"port"_s, QString(), u"COMn"_s);
    const QCommandLineOption speed(u"speed"_s, QString(), u"N"_s);
    const QCommandLineOption timeout(u"timeout"_s, QString(), u"MS"_s);
    const QCommandLineOption kkt(u"kkt"_s, QString(), u"N"_s);
    const QCommandLineOption raw(u"raw"_s, QString());
    const QCommandLineOption attr(u"attr"_s, QString(), u"C"_s);
    const QCommandLineOption name(u"name"_s, QString(), u"TEXT"_s);
    const QCommandLineOption font(u"font"_s, QString(), u"0|1"_s);
    const QCommandLineOption barcode(u"barcode"_s, QString(), u"DIGITS"_s);
    const QCommandLineOption price(u"price"_s, QString(), u"KOPECKS"_s);
    const QCommandLineOption dept(u"dept"_s, QString(), u"N"_s);
    parser.addOptions(
        {help, port, speed, timeout, kkt, raw, attr, name, font, barcode, price, dept});

    const auto fail = [this](const QString& message) {
        m_message = message;
        return Outcome::Error;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        m_message = helpText();
        return Outcome::Help;
    }

    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return fail(u"no command given"_s);
    const QString commandName = positional.takeFirst();
    if (commandName == u"goods"_s) {
        // No register is involved: no option goes with it.
        if (const QStringList options = parser.optionNames(); !options.isEmpty())
            return fail(u"--%1 does not go with goods convert"_s.arg(options.constFirst()));
        if (positional.size() != 3 || positional[0] != u"convert"_s)
            return fail(u"goods takes convert IN OUT"_s);
        m_request.goodsIn = positional[1];
        m_request.goodsOut = positional[2];
        return Outcome::ConvertGoods;
    }
    const auto& shapes = commandShapes();
    const auto shape = std::find_if(shapes.begin(), shapes.end(),
                                    [&](const CommandShape& s) { return s.name == commandName; });
    if (shape == shapes.end())
        return fail(u"unknown command \"%1\""_s.arg(commandName));
    m_request.command = shape->command;

    if (positional.size() != shape->arguments.size()) {
        const QString expected =
            shape->arguments.isEmpty() ? u"no arguments"_s : shape->arguments.join(u' ');
        return fail(u"%1 takes %2"_s.arg(commandName, expected));
    }
    for (const QCommandLineOption& option : {raw, attr, name, font, barcode, price, dept}) {
        const QString optionName = option.names().constFirst();
        if (parser.isSet(option) && !shape->commandOptions.contains(optionName))
            return fail(u"--%1 does not go with %2"_s.arg(optionName, commandName));
    }

    // Each check below leaves the message set and returns false when the text is wrong.
    const auto number = [&](const QString& what, const QString& text, qint64 lowest, qint64 highest,
                            auto& target) {
        const std::optional<qint64> value = integerIn(text, lowest, highest);
        if (!value) {
            m_message = u"%1 must be a whole number from %2 to %3, not \"%4\""_s.arg(
                what, QString::number(lowest), QString::number(highest), text);
            return false;
        }
        target = static_cast<std::remove_reference_t<decltype(target)>>(*value);
        return true;
    };
    const auto optionalNumber = [&](const QCommandLineOption& option, qint64 lowest, qint64 highest,
                                    auto& target) {
        if (!parser.isSet(option))
            return true;
        return number(u"--"_s + option.names().constFirst(), parser.value(option), lowest, highest,
                      target);
    };
    const auto windows1251Text = [&](const QString& what, const QString& text) {
        if (Windows1251::canEncode(text))
            return true;
        m_message =
            u"%1 holds characters that the register's code page (Windows-1251) lacks"_s.arg(what);
        return false;
    };
    constexpr qint64 kInt32Max = std::numeric_limits<qint32>::max();

    if (parser.isSet(port)) {
        if (parser.value(port).isEmpty())
            return fail(u"--port needs a port name"_s);
        m_request.port = parser.value(port);
    }
    qint32 speedValue = 0;
    qint32 timeoutValue = 0;
    qint32 kktValue = 0;
    if (!optionalNumber(speed, 1, kInt32Max, speedValue) ||
        !optionalNumber(timeout, 1, kInt32Max, timeoutValue) ||
        !optionalNumber(kkt, 0, kInt32Max, kktValue))
        return Outcome::Error;
    if (parser.isSet(speed))
        m_request.speed = speedValue;
    if (parser.isSet(timeout))
        m_request.timeout = timeoutValue;
    if (parser.isSet(kkt))
        m_request.kktNumber = kktValue;

    switch (m_request.command) {
    case CtlCommand::WriteParam:
        m_request.text = positional[3];
        if (!windows1251Text(u"TEXT"_s, m_request.text))
            return Outcome::Error;
        if (parser.isSet(attr)) {
            const QString attribute = parser.value(attr);
            if (attribute.size() != 1 || !Windows1251::canEncode(attribute[0]))
                return fail(u"--attr takes one character, not \"%1\""_s.arg(attribute));
            m_request.attribute = static_cast<quint8>(Windows1251::encode(attribute[0]));
        }
        [[fallthrough]];
    case CtlCommand::ReadParam:
        if (!number(u"TABLE"_s, positional[0], 0, 255, m_request.table) ||
            !number(u"ROW"_s, positional[1], 0, 255, m_request.row) ||
            !number(u"FIELD"_s, positional[2], 0, 255, m_request.field))
            return Outcome::Error;
        m_request.convert = !parser.isSet(raw);
        break;
    case CtlCommand::WriteItem: {
        TKktGoodsItem& item = m_request.item;
        item.Name = parser.value(name);
        item.Barcode = parser.isSet(barcode) ? parser.value(barcode) : u"0"_s;
        item.Price = parser.isSet(price) ? parser.value(price) : u"0"_s;
        qint64 barcodeValue = 0;
        qint32 priceValue = 0;
        if (!windows1251Text(u"--name"_s, item.Name) ||
            !number(u"--barcode"_s, item.Barcode, std::numeric_limits<qint64>::min(),
                    std::numeric_limits<qint64>::max(), barcodeValue) ||
            !number(u"--price"_s, item.Price, std::numeric_limits<qint32>::min(), kInt32Max,
                    priceValue) ||
            !optionalNumber(dept, 0, 255, item.Department))
            return Outcome::Error;
        if (parser.isSet(font)) {
            const QString fontText = parser.value(font);
            if (fontText != u"0"_s && fontText != u"1"_s)
                return fail(u"--font takes 0 (narrow) or 1 (wide), not \"%1\""_s.arg(fontText));
            item.Font = static_cast<quint8>(fontText[0].unicode());
        }
    }
        [[fallthrough]];
    case CtlCommand::ReadItem:
        if (!number(u"N"_s, positional[0], 0, 65535, m_request.item.Number))
            return Outcome::Error;
        break;
    case CtlCommand::Check:
    case CtlCommand::Clear:
        break;
    }
    return Outcome::Run;
}
