#include "exchange/XlsTool.h"

#include "exchange/DecimalText.h"
#include "exchange/GoodsGrid.h"
#include "params/StringGridModel.h"
#include "exchange/XlsReaderProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace XlsTool {

namespace {

// A reader that hangs on a damaged workbook is ended after this time.
constexpr int kReaderTimeoutMs = 30000;

QString failureMessage(const QString& fileName, const QString& reason)
{
    return u"Не удалось загрузить книгу Excel \"%1\":\r\n%2"_s.arg(
        QDir::toNativeSeparators(fileName), reason);
}

// The reader's reply, or the reason why there is none.
std::optional<XlsReaderReply> runReader(const QString& program, const QString& fileName,
                                        QString& reason)
{
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments({fileName});
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted()) {
        reason = u"не удалось запустить программу чтения книг \"%1\": %2"_s.arg(
            QDir::toNativeSeparators(program), reader.errorString());
        return std::nullopt;
    }
    if (!reader.waitForFinished(kReaderTimeoutMs)) {
        reader.kill();
        reader.waitForFinished();
        reason = u"книга не прочитана за %1 с"_s.arg(kReaderTimeoutMs / 1000);
        return std::nullopt;
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        reason = u"книга повреждена: программа чтения книг завершилась сбоем"_s;
        return std::nullopt;
    }
    std::optional<XlsReaderReply> reply = XlsReaderProtocol::Decode(reader.readAllStandardOutput());
    if (!reply)
        reason = u"программа чтения книг вернула неполный ответ"_s;
    return reply;
}

} // namespace

QString ReaderProgramIn(const QString& folder)
{
#ifdef Q_OS_WIN
    const QString name = u"kktxlsread.exe"_s;
#else
    const QString name = u"kktxlsread"_s;
#endif
    return QDir(folder).filePath(name);
}

QString DefaultReaderProgram()
{
    return ReaderProgramIn(QCoreApplication::applicationDirPath());
}

ExchangeResult LoadGoodsFromXls(const QString& fileName, StringGridModel& goods,
                                const QString& readerProgram)
{
    QString reason;
    const std::optional<XlsReaderReply> reply = runReader(readerProgram, fileName, reason);
    if (!reply)
        return ExchangeResult::Failure(failureMessage(fileName, reason));
    if (!reply->readable)
        return ExchangeResult::Failure(failureMessage(fileName, reply->error));

    FillGoods(reply->rows, goods);
    return ExchangeResult::Success();
}

void FillGoods(const QList<XlsGoodsRow>& rows, StringGridModel& goods)
{
    using namespace GoodsGrid;
    Reset(goods);
    int item = 0;
    for (const XlsGoodsRow& row : rows) {
        ++item;
        goods.SetCells(BarcodeColumn, item, row.barcode);
        goods.SetCells(NameColumn, item, row.name);
        goods.SetCells(DepartmentColumn, item, row.department);
        goods.SetCells(PriceColumn, item, NormalizeXlsPrice(row.price));
    }
}

QString NormalizeXlsPrice(const QString& cellText)
{
    const QString noPrice = u"0.00"_s;
    if (cellText.contains(u'.') || cellText.contains(u',')) {
        QString price = cellText;
        const qsizetype comma = price.indexOf(u',');
        if (comma >= 0)
            price[comma] = u'.';
        return DecimalText::IsDecimalNumber(price) ? price : noPrice;
    }
    return DecimalText::ToWholeNumber(cellText) ? cellText + u".00"_s : noPrice;
}

} // namespace XlsTool
