// kktctl: one register command from the command line, for technicians and
// scripts. See kktctl --help.

#include "common/ConnectionSettings.h"
#include "CtlCommandLine.h"
#include "CtlRunner.h"
#include "exchange/GoodsConverter.h"
#include "link/SerialPortTransport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kUsageError = 64;
constexpr int kConversionFailed = 1;

// ProgSett.ini beside the executable, read only: kktctl never creates it.
TStructSetting savedSettings(const QString& programDir)
{
    TStructSetting settings;
    const QString fileName = ProgSettPath(programDir);
    if (QFile::exists(fileName))
        LoadSettings(fileName, settings);
    return settings;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    CtlCommandLine commandLine;
    switch (commandLine.parse(QCoreApplication::arguments())) {
    case CtlCommandLine::Outcome::Help:
        out << commandLine.message();
        return 0;
    case CtlCommandLine::Outcome::Error:
        err << "kktctl: " << commandLine.message() << "\nTry kktctl --help.\n";
        return kUsageError;
    case CtlCommandLine::Outcome::ConvertGoods: {
        const CtlRequest& request = commandLine.request();
        const ExchangeResult converted =
            GoodsConverter::ConvertGoodsBase(request.goodsIn, request.goodsOut);
        if (!converted.ok) {
            err << "kktctl: " << converted.message << '\n';
            return kConversionFailed;
        }
        for (const QString& change : converted.changes)
            err << change << '\n';
        return 0;
    }
    case CtlCommandLine::Outcome::Run:
        break;
    }
    const CtlRequest& request = commandLine.request();

    const QString programDir = QCoreApplication::applicationDirPath();
    const TStructSetting saved = savedSettings(programDir);
    KktConnection connection;
    connection.PortName = request.port.value_or(saved.Port.Name);
    connection.Speed = request.speed.value_or(saved.Port.Speed);
    connection.TimeOut = request.timeout.value_or(saved.Port.TimeOut);
    connection.NumKKT = request.kktNumber.value_or(saved.NumKKT);
    if (connection.PortName.isEmpty()) {
        err << "kktctl: no port: give --port COMn or choose one in kktprog's settings\n";
        return kUsageError;
    }

    SerialPortTransport transport(programDir);
    KktLink link(transport);
    CtlRunner runner(link, out);
    return runner.run(request, connection);
}
