// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/XlsTool.h"

#include "exchange/CellTextLimit.h"
#include "exchange/DecimalText.h"
#include "exchange/GoodsGrid.h"
#include "exchange/ImportReport.h"
#include "params/StringGridModel.h"
#include "params/ValueLists.h"
#include "exchange/XlsReaderProtocol.h"
#include "common/SystemErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace XlsTool {

namespace {

// A reader that hangs on a damaged workbook is ended after this time.
constexpr int kReaderTimeoutMs = 30000;

// Goes into the price column where a cell gives no usable price, an empty cell included.
const QString kNoPrice = u"0.00"_s;

// A price cell's text as a price, or nothing when it holds no number.
std::optional<QString> priceOf(const QString& cellText)
{
    if (cellText.contains(u'.') || cellText.contains(u',')) {
        QString price = cellText;
        // Just the first comma becomes a point, so "1,234.56" turns into "1.234.56", which has two
        // points and is no number.
        const qsizetype comma = price.indexOf(u',');
        if (comma >= 0)
            price[comma] = u'.';
        if (DecimalText::IsDecimalNumber(price))
            return price;
        return std::nullopt;
    }
    // ToWholeNumber serves as a test here: the cell's own text is kept and gets ".00".
    if (DecimalText::ToWholeNumber(cellText))
        return cellText + u".00"_s;
    return std::nullopt;
}

QString failureMessage(const QString& fileName, const QString& reason)
{
    return u"Не удалось загрузить книгу Excel \"%1\":\r\n%2"_s.arg(
        QDir::toNativeSeparators(fileName), reason);
}

// Why the reader ended without a reply, by the signal that ended it.
QString crashReason(int signal)
{
#ifdef Q_OS_UNIX
    // The workbook is mapped: one that is cut short while it is read faults.
    if (signal == SIGBUS)
        return u"файл книги изменился или стал короче, пока его читали"_s;
    if (signal == SIGXCPU)
        return u"программа чтения книг не уложилась в отведённое ей время процессора"_s;
#endif
    return u"программа чтения книг завершилась сбоем (сигнал %1)"_s.arg(signal);
}

// The reader's reply, or the reason why there is none.
std::optional<XlsReaderReply> runReader(const QString& program, const QString& fileName,
                                        QString& reason)
{
    // Blocks the caller until the reader ends or its time is up. A workbook the reader found
    // unreadable still comes back as a reply; nothing is returned when the program itself failed.
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments({fileName});
    // The reader's messages go to this program's error output, so they do not mix with the reply's
    // bytes on standard output.
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted()) {
        reason = u"не удалось запустить программу чтения книг \"%1\": %2"_s.arg(
            QDir::toNativeSeparators(program), RussianSystemReason(reader.errorString()));
        return std::nullopt;
    }
    // QProcess collects the reader's output while it waits, so a reply larger than the pipe does
    // not stall the reader.
    if (!reader.waitForFinished(kReaderTimeoutMs)) {
        reader.kill();
        reader.waitForFinished();
        reason = u"книга не прочитана за %1 с"_s.arg(kReaderTimeoutMs / 1000);
        return std::nullopt;
    }
    // Checked before the exit code, which here is taken as the signal number, not as a result.
    if (reader.exitStatus() != QProcess::NormalExit) {
        reason = crashReason(reader.exitCode());
        return std::nullopt;
    }
    if (reader.exitCode() != 0) {
        reason = u"программа чтения книг не смогла передать прочитанное"_s;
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

QString ReaderProgramFor(const QString& programDir)
{
    const QString beside = ReaderProgramIn(programDir);
    if (QFileInfo::exists(beside))
        return beside;
    // The build's helper path is taken from programDir, and cleanPath folds its ".." parts away.
    // No check is made that the reader is there; a missing one shows up when runReader starts it.
    const QDir program(programDir);
    return ReaderProgramIn(
        QDir::cleanPath(program.filePath(QStringLiteral(KKT_HELPERDIR_FROM_BINDIR))));
}

// applicationDirPath needs the QCoreApplication object to exist already, also where this is the
// default argument of LoadGoodsFromXls.
QString DefaultReaderProgram()
{
    return ReaderProgramFor(QCoreApplication::applicationDirPath());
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
    return LoadGoodsFromRows(reply->rows, goods);
}

ExchangeResult LoadGoodsFromRows(const QList<XlsGoodsRow>& rows, StringGridModel& goods,
                                 const QList<QString>& notes)
{
    using namespace GoodsGrid;
    // Comes before the rows are filled in, so items past the last row keep what Reset gave them.
    Reset(goods);
    ImportReport report;
    for (const QString& note : notes)
        report.Note(note);
    const int itemCount = int(std::min<qsizetype>(rows.size(), kItemCount));
    for (int item = 1; item <= itemCount; ++item) {
        const XlsGoodsRow& row = rows[item - 1];
        // Item 1 is rows[0] and stands in sheet row 2, below the headings; the report is given
        // both numbers.
        const int sheetRow = item + 1;
        // The readers keep a character more than a cell's text keeps, to tell a cut.
        const auto kept = [&](const QString& text, QStringView column) {
            constexpr auto kKept = qsizetype(CellTextLimit::kKeptCharacters);
            if (text.size() <= kKept)
                return text;
            report.TextCut(item, sheetRow, column, kKept);
            return text.first(kKept);
        };
        goods.SetCells(BarcodeColumn, item, kept(row.barcode, u"штрих-код"));
        goods.SetCells(NameColumn, item, kept(row.name, u"наименование"));
        goods.SetCells(DepartmentColumn, item, kept(row.department, u"отдел"));
        // The price is cut before it is tested. priceOf's nothing is kept apart from 0.00, so that
        // the report can tell a replaced text from a real zero.
        const QString priceCell = kept(row.price, u"цена");
        const std::optional<QString> price = priceOf(priceCell);
        goods.SetCells(PriceColumn, item, price.value_or(kNoPrice));
        // A formula without a result is reported as such and not again as a replaced text; an
        // empty cell becomes 0.00 without a line from here.
        if (row.priceFormulaWithoutResult)
            report.PriceFormulaWithoutResult(item, sheetRow);
        else if (!price && !priceCell.isEmpty())
            report.PriceReplaced(item, sheetRow, priceCell);
        // Another font value, such as an empty one, leaves what Reset put there.
        if (row.font == ValueLists::WideFont || row.font == ValueLists::NarrowFont)
            goods.SetCells(FontColumn, item, row.font);
        // Runs after the item's cells are set, since it is handed the grid, not the row.
        report.CheckItem(goods, item, sheetRow);
    }
    return ExchangeResult::Success({}, report.Lines());
}

QString NormalizeXlsPrice(const QString& cellText)
{
    return priceOf(cellText).value_or(kNoPrice);
}

} // namespace XlsTool
