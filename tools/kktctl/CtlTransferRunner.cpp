// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlTransferRunner.h"

#include "CtlExitStatus.h"
#include "CtlReport.h"
#include "InterruptFlag.h"
#include "TargetFile.h"
#include "TransferProgress.h"
#include "exchange/GoodsConverter.h"
#include "exchange/files/ConfigFile.h"
#include "gsm/GsmParameter.h"
#include "gsm/GsmSection.h"
#include "gsm/GsmTransferPlan.h"
#include "link/KktResultWords.h"
#include "link/KktSecretField.h"
#include "params/TarnGridLayout.h"
#include "params/TarnSection.h"
#include "params/TarnTransferPlan.h"
#include "params/TransferSession.h"
#include "snapshot/ChangedGoodsWrite.h"
#include "snapshot/ItemRanges.h"
#include "snapshot/SpotCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

// Why a file is not an ini text that the command may read, or nothing. A
// configuration or goods base that is not one would read as all defaults and
// wipe the register.
std::optional<QString> iniTextRefusal(const QString& fileName)
{
    // Runs from the cheapest test to the dearest, so a missing file, one that cannot be opened and
    // one that fails halfway through reading each get their own message. The text itself is judged
    // only after all of it was read.
    QFile file(fileName);
    if (!QFileInfo::exists(fileName))
        return u"%1: no such file"_s.arg(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return u"%1: cannot be read: %2"_s.arg(fileName, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return u"%1: cannot be read: %2"_s.arg(fileName, file.errorString());
    // A text saved as UTF-16 holds a NUL byte in each ASCII character, so it ends here as well.
    if (bytes.contains('\0'))
        return u"%1: not an ini text (it holds NUL bytes)"_s.arg(fileName);
    // With MultilineOption the anchors match at each line, so the header may stand anywhere in the
    // file. The optional \r is needed because $ matches only before \n: without it no header of a
    // file with CRLF line ends would match. " [A] \r\n" counts as a section, "[A] x" and "x=[A]"
    // do not.
    static const QRegularExpression section(u"^[ \\t]*\\[[^\\]\\r\\n]*\\][ \\t]*\\r?$"_s,
                                            QRegularExpression::MultilineOption);
    // Latin-1 turns every byte into one character, so the decoding cannot fail and the brackets
    // are found whatever 8-bit encoding the rest of the text has. An empty file has no match and
    // is refused here.
    if (!section.match(QString::fromLatin1(bytes)).hasMatch())
        return u"%1: not an ini text (no section)"_s.arg(fileName);
    return std::nullopt;
}

// The rows of a section that travel: the GSM parameters a configuration file
// holds (the GPRS password is not among them, so the register keeps its own),
// the goods range, or the whole grid.
ItemRange rowsOf(ConfigSection::Section section, const ItemRange& goods)
{
    // Rows count from 1 and both ends belong to the range, so its size is Last - First + 1
    // wherever it is used below.
    if (section == ConfigSection::Gsm)
        return {1, TConfig::kGsmCount};
    if (section == ConfigSection::Goods)
        return goods;
    // The goods range has no effect on the other sections: they travel whole, up to the last row
    // of their plan.
    return {1, TarnTransferPlan::Plan(ConfigGridSet::tarnGrid(section)).Maximum};
}

QString heading(TarnGrid grid, int column)
{
    // The column is an index into the layout of this very grid, so a column number must not be
    // carried over from another grid.
    return TarnGridLayout::Columns(grid)[column].Heading.trimmed().toString();
}

// Whether a cell of a section's grid holds a secret of the register.
bool isSecret(ConfigSection::Section section, int row, int column)
{
    if (section == ConfigSection::Gsm) {
        // A GSM row stands for one parameter, so the column plays no part. A row without a
        // parameter counts as not secret.
        const GsmParameter* parameter = GsmParameterAtRow(row);
        return parameter && KktSecretField::IsSecret(GsmTransferPlan::Table, parameter->number, 0);
    }
    const TarnTransferPlan::TabPlan& plan =
        TarnTransferPlan::Plan(ConfigGridSet::tarnGrid(section));
    // Looks for the text command that fills this column, since secrets are known by their place in
    // the register and not by their place in the grid. Commands of another kind are passed over,
    // and the first match decides.
    for (const TarnTransferPlan::Command& command : plan.Commands) {
        if (command.Kind != TarnTransferPlan::Content::Text || command.TextColumn != column)
            continue;
        // AddressOf turns the grid row and the command's field into the register's row and field,
        // which may differ from the grid's own numbers.
        const TarnTransferPlan::Address address = plan.AddressOf(row, command.Field);
        return KktSecretField::IsSecret(plan.Table, address.Row, address.Field);
    }
    // A column that no text command fills is shown as it is.
    return false;
}

QString sectionNames(const ConfigSections& sections)
{
    QStringList names;
    for (const ConfigSection::Section section : sections)
        names.append(ConfigSection::name(section));
    return names.join(u',');
}

} // namespace

// The link, the progress, the report and both streams are held by reference and have to outlive
// the runner; the connection is its own. The session's callback captures this, so the object must
// stay at its address while a run is under way.
CtlTransferRunner::CtlTransferRunner(KktLink& link, KktConnection connection,
                                     TransferProgress& progress, CtlReport& report,
                                     QTextStream& out, QTextStream& err)
    : m_link(link), m_connection(std::move(connection)), m_progress(progress), m_report(report),
      m_out(out), m_err(err),
      // The progress line counts every command of the run, across sections.
      m_session([this](TransferTracker& tracker, int, int) {
          // The step callbacks of the sections get no tracker, so it is remembered here for them.
          // Testing the flag at once as well lets an interrupt raised between two sections stop
          // the new one without waiting for its first step.
          m_running = &tracker;
          stopWhenInterrupted();
      })
{
}

int CtlTransferRunner::run(const CtlRequest& request)
{
    // Has to come before the dispatch: transferSection, writeChangedGoods and verify read the
    // options through this pointer. It points at the caller's object, which must live until run
    // returns. m_changedItems and m_changedDifferences are not reset here, so a second run on the
    // same object would start from the numbers of the first.
    m_request = &request;
    m_report.set(u"file"_s, request.file);
    m_report.set(u"sections"_s, QJsonArray::fromStringList(sectionNames(request.sections).split(u',')));
    if (request.sections.contains(ConfigSection::Goods))
        m_report.set(u"goods"_s, QJsonArray{request.goods.First, request.goods.Last});
    switch (request.command) {
    case CtlCommand::ConfigWrite:
        return configWrite(request);
    case CtlCommand::ConfigRead:
        return configRead(request);
    case CtlCommand::ConfigVerify:
        return configVerify(request);
    case CtlCommand::GoodsWrite:
        return goodsWrite(request);
    case CtlCommand::GoodsRead:
        return goodsRead(request);
    case CtlCommand::GoodsUndo:
        return goodsUndo(request);
    default:
        break;
    }
    return 0;
}

int CtlTransferRunner::configWrite(const CtlRequest& request)
{
    // The grids take the whole file, but write sends only the sections that were asked for.
    ConfigGridSet grids;
    if (!loadConfig(request.file, grids))
        return CtlExitStatus::RefusedFile;
    return write(request, grids, u"config write"_s);
}

int CtlTransferRunner::configRead(const CtlRequest& request)
{
    // Asked once, before anything else, because two later choices hang on it: whether the file is
    // loaded first, and whether it is updated or written new at the end.
    const bool existing = QFileInfo::exists(request.file);
    ConfigGridSet grids;
    // Loading the old file first makes the grids start from its values and also refuses a file
    // that is not a configuration before it could be overwritten.
    if (existing && !loadConfig(request.file, grids))
        return CtlExitStatus::RefusedFile;
    if (!writable(request.file))
        return CtlExitStatus::CannotWrite;
    m_progress.start(u"config read"_s, commandCount(request.sections, request.goods));
    const quint8 result = transfer(grids, request.sections, KktMode::Read, request.goods);
    // A read that broke off returns before the save, so the file keeps its old contents and never
    // gets a half-read configuration.
    if (result != KktResult::Done)
        return result;
    TConfig config;
    // The way back from ShowConfig in loadConfig. It gathers every section, those that were not
    // read too, which is why an update needs wasRead to tell them apart.
    ConfigFile::GatherConfig(grids.view(), config);
    // An existing file changes only in what was read. A new one gets what a
    // freshly started kktprog would save for the rest.
    const auto wasRead = [&](ConfigSection::Section section, int record) {
        if (!request.sections.contains(section))
            return false;
        const ItemRange rows = rowsOf(section, request.goods);
        // Records count from 0 and rows from 1, hence the + 1: with goods 5 to 10, records 4 to 9
        // count as read. The other sections are read whole, so all their records pass.
        return section != ConfigSection::Goods ||
               (record + 1 >= rows.First && record + 1 <= rows.Last);
    };
    const ExchangeResult written = existing
                                       ? ConfigFile::UpdateConfigFile(config, request.file, wasRead)
                                       : ConfigFile::WriteConfigFile(config, request.file);
    if (!written.ok) {
        m_err << "kktctl: " << written.message << '\n';
        m_report.set(u"message"_s, written.message);
        return CtlExitStatus::CannotWrite;
    }
    return succeeded(u"read"_s, request.sections, request.goods);
}

int CtlTransferRunner::configVerify(const CtlRequest& request)
{
    ConfigGridSet grids;
    if (!loadConfig(request.file, grids))
        return CtlExitStatus::RefusedFile;
    m_progress.start(u"config verify"_s, commandCount(request.sections, request.goods));
    return verify(grids, request.sections, request.goods);
}

int CtlTransferRunner::goodsWrite(const CtlRequest& request)
{
    ConfigGridSet grids;
    const std::optional<QList<QString>> changes = loadGoods(request.file, grids);
    // Nothing means a refused file whose message is already out; an empty list is a file that
    // loaded without any value being altered, and the write goes on.
    if (!changes)
        return CtlExitStatus::RefusedFile;
    // The values the import replaced or cut, as goods convert reports them.
    for (const QString& change : *changes) {
        m_err << change << '\n';
        m_report.append(u"changes"_s, change);
    }
    return write(request, grids, u"goods write"_s);
}

int CtlTransferRunner::write(const CtlRequest& request, ConfigGridSet& grids,
                             const QString& progressLabel)
{
    // All sections are tested before the first command goes out. Tested one by one during the
    // transfer, a bad cell in the last section would leave the earlier ones already written. The
    // goods are tested over their whole range even when only the changed ones will be sent.
    for (const ConfigSection::Section section : request.sections) {
        const ItemRange rows = rowsOf(section, request.goods);
        const std::optional<TransferSection::Refusal> refusal =
            sectionTransfer(section, grids.grid(section))->WriteRefusal(rows.First, rows.Last);
        if (refusal)
            return refusedCell(section, *refusal);
    }
    // The read-back takes as many commands as the write, so a verify doubles the total: 100 rows
    // with 3 commands each make 300, or 600 with the verify.
    const int total = commandCount(request.sections, request.goods) * (request.verify ? 2 : 1);
    m_progress.start(progressLabel, total);
    const quint8 result = transfer(grids, request.sections, KktMode::Write, request.goods);
    if (result != KktResult::Done)
        return result;
    return afterWrite(request, grids, u"written"_s);
}

int CtlTransferRunner::afterWrite(const CtlRequest& request, ConfigGridSet& grids,
                                  const QString& verb)
{
    // Tested before the verify, so a dry run that also asks for one sends no read-back.
    if (request.dryRun)
        return 0;
    if (request.verify)
        return verify(grids, request.sections, request.goods);
    return succeeded(verb, request.sections, request.goods);
}

int CtlTransferRunner::goodsUndo(const CtlRequest& request)
{
    ConfigGridSet grids;
    // The grid starts out without a file: the comparison inside works out from the snapshot what
    // to put back. Any status other than 0 has already been reported and ends the run.
    if (const int status = writeChangedGoods(grids.grid(ConfigSection::Goods), true))
        return status;
    return afterWrite(request, grids, u"undone"_s);
}

int CtlTransferRunner::writeChangedGoods(StringGridModel& goods, bool undo)
{
    // The steps build on each other and must keep their order: compare, spot check, list, write.
    // Each leaves its complaint in Problem(), which is therefore asked anew after every step.
    ChangedGoodsWrite write(
        m_link, m_connection, snapshotKey(),
        [this](TransferTracker& tracker, int, int) {
            m_running = &tracker;
            stopWhenInterrupted();
        },
        [this](int) {
            m_progress.step();
            stopWhenInterrupted();
        });
    // Works out the changes before anything is read from the register; the spot check then tests
    // whether the snapshot they rest on still holds.
    const bool compared = undo ? write.CompareUndo(goods) : write.Compare(goods);
    // For a register that does not match the snapshot. This is told apart from a refused file by
    // its status, since the file itself may be in order.
    const auto notTheRegisterSeen = [this](const QString& problem) {
        m_progress.finish();
        m_err << "kktctl: " << problem << '\n';
        m_report.set(u"message"_s, problem);
        return CtlExitStatus::Differs;
    };
    if (!compared)
        return notTheRegisterSeen(write.Problem());
    const GoodsChangeList& changes = write.Changes();
    // The check and the write have different numbers of steps, so the progress is started once for
    // each.
    m_progress.start(undo ? u"goods undo"_s : u"goods write --changed"_s,
                     SpotCheck::kRandomItems + 2);
    // A new random number for each run keeps the check from testing the same items every time, so
    // a change it missed once can be found by a later run.
    const TransferOutcome check = write.Check(QRandomGenerator::global()->generate());
    // Two ways to end: Failure means that a command did not get through and gives its result byte,
    // while a problem without a failure means that the check ran and found other goods than
    // expected.
    if (check.Failure)
        return failed(ConfigSection::Goods, check);
    if (!write.Problem().isEmpty())
        return notTheRegisterSeen(write.Problem());
    m_progress.finish();
    m_report.set(u"changedItems"_s, int(changes.Items().size()));
    // Printed only once the spot check has passed, so the list is not shown for a register it does
    // not fit. In JSON mode the report gets just the count.
    if (!m_report.isJson())
        m_out << changes.PreviewText() << '\n';
    if (m_request->dryRun)
        return 0;
    // Counted per item here, not per command as in commandCount: 7 changed items make 7 steps, or
    // 14 with the verify.
    m_progress.start(undo ? u"goods undo"_s : u"goods write --changed"_s,
                     int(changes.Items().size()) * (m_request->verify ? 2 : 1));
    // The result has to be taken apart in this order. No outcome at all means that the write was
    // refused as a whole, a Refusal names one cell, and a Failure is a command that went wrong on
    // the way.
    const std::optional<TransferOutcome> outcome = write.Write(goods, m_request->verify);
    if (!outcome)
        return refused(write.Problem());
    if (outcome->Refusal)
        return refusedCell(ConfigSection::Goods, *outcome->Refusal);
    if (outcome->Failure)
        return failed(ConfigSection::Goods, *outcome);
    // A problem left after a successful write is only told; the goods are in the register, so the
    // status stays 0.
    if (!write.Problem().isEmpty())
        m_err << "kktctl: " << write.Problem() << '\n';
    // Set only after a write that went through. From here on succeeded reports this number in
    // place of the size of the range.
    m_changedItems = int(changes.Items().size());
    // The differences are counted into a member because the final status is not decided here:
    // verify starts from this number and skips the goods.
    if (outcome->Differences)
        printDifferences(ConfigSection::Goods, goods, *outcome->Differences, m_changedDifferences);
    return 0;
}

int CtlTransferRunner::goodsRead(const CtlRequest& request)
{
    // The format is tested by the file name alone, before the file or the register is touched.
    if (!GoodsConverter::CanSave(request.file))
        return refused(u"%1: goods are read into *.dbtarn or *.1cdb"_s.arg(request.file));
    // Items outside the range keep what the file holds.
    ConfigGridSet grids;
    if (QFileInfo::exists(request.file) && !loadGoods(request.file, grids))
        return CtlExitStatus::RefusedFile;
    if (!writable(request.file))
        return CtlExitStatus::CannotWrite;
    m_progress.start(u"goods read"_s, commandCount(request.sections, request.goods));
    const quint8 result = transfer(grids, request.sections, KktMode::Read, request.goods);
    // As with a configuration, a read that broke off leaves the file as it was.
    if (result != KktResult::Done)
        return result;
    const ExchangeResult written =
        GoodsConverter::SaveGoods(grids.grid(ConfigSection::Goods), request.file);
    if (!written.ok) {
        m_err << "kktctl: " << written.message << '\n';
        m_report.set(u"message"_s, written.message);
        return CtlExitStatus::CannotWrite;
    }
    return succeeded(u"read"_s, request.sections, request.goods);
}

bool CtlTransferRunner::loadConfig(const QString& fileName, ConfigGridSet& grids)
{
    // The value that refused returns is dropped here and below: it has printed the message, and
    // the caller turns false into the same status itself.
    if (const std::optional<QString> refusal = iniTextRefusal(fileName)) {
        refused(*refusal);
        return false;
    }
    TConfig config;
    const ExchangeResult read = ConfigFile::ReadConfigFile(fileName, config);
    if (!read.ok) {
        refused(read.message);
        return false;
    }
    ConfigFile::ShowConfig(config, grids.view());
    return true;
}

std::optional<QList<QString>> CtlTransferRunner::loadGoods(const QString& fileName,
                                                           ConfigGridSet& grids)
{
    // The goods base file is an ini text; the other formats check their own structure.
    if (QFileInfo(fileName).suffix().compare(u"dbtarn"_s, Qt::CaseInsensitive) == 0) {
        // Compared without case, so "BASE.DBTARN" is tested as well.
        if (const std::optional<QString> refusal = iniTextRefusal(fileName)) {
            refused(*refusal);
            return std::nullopt;
        }
    }
    const ExchangeResult loaded =
        GoodsConverter::LoadGoods(fileName, grids.grid(ConfigSection::Goods));
    if (!loaded.ok) {
        refused(loaded.message);
        return std::nullopt;
    }
    return loaded.changes;
}

bool CtlTransferRunner::writable(const QString& fileName)
{
    // Not reported through refused, because the caller has to answer with CannotWrite here and not
    // with RefusedFile.
    const std::optional<QString> refusal = TargetFile::WriteRefusal(fileName);
    if (!refusal)
        return true;
    m_err << "kktctl: " << *refusal << '\n';
    m_report.set(u"message"_s, *refusal);
    return false;
}

int CtlTransferRunner::commandCount(const ConfigSections& sections, const ItemRange& goods)
{
    int count = 0;
    for (const ConfigSection::Section section : sections) {
        const ItemRange rows = rowsOf(section, goods);
        // The GSM transfer reports its progress once per parameter.
        if (section == ConfigSection::Gsm) {
            // Rows alone, without a factor for commands. With 30 parameters the section adds 30.
            count += rows.Last - rows.First + 1;
            continue;
        }
        // Has to agree with the steps that the section's transfer reports, or the progress would
        // not end at its total. Goods 11 to 20 with 4 commands per row add 10 * 4 = 40.
        count += (rows.Last - rows.First + 1) *
                 int(TarnTransferPlan::Plan(ConfigGridSet::tarnGrid(section)).Commands.size());
    }
    return count;
}

quint8 CtlTransferRunner::transfer(ConfigGridSet& grids, const ConfigSections& sections,
                                   KktMode mode, const ItemRange& goods)
{
    for (const ConfigSection::Section section : sections) {
        const quint8 result = transferSection(section, grids.grid(section), mode, goods);
        // The first failure ends the run: later sections are not touched, and what earlier ones
        // wrote stays in the register.
        if (result != KktResult::Done)
            return result;
    }
    return KktResult::Done;
}

std::unique_ptr<TransferSection> CtlTransferRunner::sectionTransfer(ConfigSection::Section section,
                                                                    StringGridModel& cells)
{
    // Called as the transfer moves on. The number passed in is not needed, as the progress counts
    // for itself over all sections. The flag is tested at each step, so a long section can be
    // stopped in its middle.
    const auto step = [this](int) {
        m_progress.step();
        stopWhenInterrupted();
    };
    if (section == ConfigSection::Gsm)
        return std::make_unique<GsmSection>(m_link, m_connection, step, cells);
    // The transfer works on the given grid and not on one of its own, so the grid has to outlive
    // it.
    return std::make_unique<TarnSection>(m_link, m_connection, step,
                                         ConfigGridSet::tarnGrid(section), cells);
}

quint8 CtlTransferRunner::transferSection(ConfigSection::Section section, StringGridModel& cells,
                                          KktMode mode, const ItemRange& goods)
{
    // Only writing the goods has this short way; the other sections of the same request travel in
    // full. The narrowing to a byte keeps the exit statuses, which lie below 256, and transfer
    // takes any value but Done as the end of the run.
    if (section == ConfigSection::Goods && mode == KktMode::Write && m_request->changed)
        return quint8(writeChangedGoods(cells, false));
    const ItemRange rows = rowsOf(section, goods);
    const std::unique_ptr<TransferSection> transfer = sectionTransfer(section, cells);
    std::optional<GoodsSnapshotKeeper> keeper;
    // Only goods have a snapshot. For the other sections the optional stays empty and no snapshot
    // is touched.
    if (section == ConfigSection::Goods)
        keeper.emplace(snapshotKey(), ItemRanges::Span(rows.First, rows.Last), mode);
    const TransferOutcome outcome =
        m_session.Run(*transfer, {int(section), mode, rows.First, rows.Last}, false);
    // Comes before the test for a failure on purpose: a run that broke off may already have
    // changed or read some items, and the snapshot has to learn of them too. Moved below the
    // return, it would miss every broken run.
    if (keeper)
        keepSnapshot(*keeper, cells, outcome);
    if (outcome.Failure)
        return failed(section, outcome);
    return KktResult::Done;
}

int CtlTransferRunner::verify(ConfigGridSet& expected, const ConfigSections& sections,
                              const ItemRange& goods)
{
    // A changed-only write read back what it wrote.
    int differences = m_changedDifferences;
    for (const ConfigSection::Section section : sections) {
        // Their read-back was part of the write, and its findings are already in the count above.
        // Reading the whole range here would also compare items that were not sent.
        if (section == ConfigSection::Goods && m_request->changed)
            continue;
        // This grid must keep the file's values through the run, since printDifferences takes the
        // file's side of each line from it.
        const StringGridModel& meant = expected.grid(section);
        const ItemRange rows = rowsOf(section, goods);
        // The register holds the cells that read back as meant.
        std::optional<GoodsSnapshotKeeper> keeper;
        if (section == ConfigSection::Goods)
            keeper.emplace(snapshotKey(), ItemRanges::Span(rows.First, rows.Last), KktMode::Read);
        const TransferOutcome outcome = m_session.Verify(
            *sectionTransfer(section, expected.grid(section)), rows.First, rows.Last);
        // The list of differences may be used only past this point, as a run that failed need not
        // have one.
        if (outcome.Failure)
            return failed(section, outcome);
        if (keeper)
            keepSnapshot(*keeper, meant, outcome);
        // The count runs on over all sections, and a difference does not end the loop, so one run
        // lists everything that differs.
        printDifferences(section, meant, *outcome.Differences, differences);
    }
    m_progress.finish();
    m_report.set(u"differenceCount"_s, differences);
    if (differences > 0) {
        m_err << "kktctl: " << differences << (differences == 1 ? " difference" : " differences")
              << " between the file and the register\n";
        return CtlExitStatus::Differs;
    }
    return succeeded(u"equal"_s, sections, goods);
}

void CtlTransferRunner::printDifferences(
    ConfigSection::Section section, const StringGridModel& meant,
    const std::vector<TransferVerification::Difference>& differences, int& count)
{
    for (const TransferVerification::Difference& difference : differences) {
        // Ends the progress once, before the first line is printed. Because the count comes from
        // the caller, a section that starts at 2 after two earlier differences does not end it
        // again.
        if (count++ == 0)
            m_progress.finish();
        QString fileText = meant.Cells(difference.Column, difference.GridRow);
        QString registerText = difference.Read;
        // Masked before either output is built, so the printed line and the report both get only
        // the masked texts. Both sides need it: the register's value is as secret as the file's.
        if (isSecret(section, difference.GridRow, difference.Column)) {
            fileText = KktSecretField::Masked(fileText);
            registerText = KktSecretField::Masked(registerText);
        }
        // A GSM row is named by its parameter's label and has to be one that has a parameter;
        // elsewhere the column's heading names the field.
        const QString field = section == ConfigSection::Gsm
                                  ? GsmParameterAtRow(difference.GridRow)->label.toString()
                                  : heading(ConfigGridSet::tarnGrid(section), difference.Column);
        if (!m_report.isJson())
            m_out << ConfigSection::name(section) << ' ' << difference.GridRow << ' ' << field
                  << ": file \"" << fileText << "\", register \"" << registerText << "\"\n";
        m_report.append(u"differences"_s, QJsonObject{{u"section"_s, ConfigSection::name(section)},
                                                      {u"item"_s, difference.GridRow},
                                                      {u"field"_s, field},
                                                      {u"file"_s, fileText},
                                                      {u"register"_s, registerText}});
    }
}

SnapshotKey CtlTransferRunner::snapshotKey() const
{
    // The port and the register's number together pick the snapshot. Read, write, verify and undo
    // all take the key from here, so they meet the same one; the same register on another port has
    // a different key.
    return {m_connection.PortName, m_connection.NumKKT};
}

void CtlTransferRunner::keepSnapshot(GoodsSnapshotKeeper& keeper, const StringGridModel& goods,
                                     const TransferOutcome& outcome)
{
    const ExchangeResult kept = keeper.AfterRun(goods, outcome);
    if (!kept.ok)
        m_err << "kktctl: " << kept.message << '\n';
}

void CtlTransferRunner::stopWhenInterrupted()
{
    // Before the first tracker arrives there is nothing to stop. RequestStop only asks: the run
    // ends by itself and comes back as a failure marked Stopped, which failed then reports.
    if (InterruptFlag::Raised() && m_running)
        m_running->RequestStop();
}

quint8 CtlTransferRunner::failed(ConfigSection::Section section, const TransferOutcome& outcome)
{
    m_progress.finish();
    // Tested before the code is looked at, because a stop is the user's wish and not an answer of
    // the register. The outcome must hold a Failure when this method is called.
    if (outcome.Failure->Stopped) {
        // Each arg fills the lowest marker still open, so the order of the calls matters. Item 12
        // with 11 of 200 rows done in a write gives "stopped at item 12: 11 of 200 written".
        const QString message = u"stopped at item %1: %2 of %3 %4"_s.arg(outcome.Failure->GridRow)
                                    .arg(outcome.RowsDone)
                                    .arg(outcome.RowsTotal)
                                    .arg(outcome.Mode == KktMode::Write ? u"written"_s : u"read"_s);
        m_err << "kktctl: " << ConfigSection::name(section) << ": " << message << '\n';
        m_report.set(u"failure"_s, QJsonObject{{u"section"_s, ConfigSection::name(section)},
                                               {u"item"_s, outcome.Failure->GridRow},
                                               {u"stopped"_s, true},
                                               {u"message"_s, message}});
        return CtlExitStatus::Interrupted;
    }
    const quint8 code = outcome.Failure->Code;
    // Works on a copy, since replace changes the string in place. Line breaks become spaces so
    // that the message stays on one line of the error stream.
    const QString message = QString(outcome.FailureMessage).replace(u"\r\n"_s, u" "_s);
    m_err << "kktctl: " << ConfigSection::name(section) << ": " << message << " ("
          << KktResultWords::MeaningInEnglish(code) << ")\n";
    m_report.set(u"failure"_s, QJsonObject{{u"section"_s, ConfigSection::name(section)},
                                           {u"item"_s, outcome.Failure->GridRow},
                                           {u"code"_s, code},
                                           {u"message"_s, message}});
    // The register's own result byte becomes the exit status of the command.
    return code;
}

int CtlTransferRunner::refusedCell(ConfigSection::Section section,
                                   const TransferSection::Refusal& refusal)
{
    const QString message = QString(refusal.Message).replace(u"\r\n"_s, u" "_s);
    // The report gets the place of the cell here, without a code because no command was answered;
    // refused then adds the message as a whole and gives the status.
    m_report.set(u"failure"_s, QJsonObject{{u"section"_s, ConfigSection::name(section)},
                                           {u"item"_s, refusal.GridRow},
                                           {u"message"_s, message}});
    return refused(ConfigSection::name(section) + u": "_s + message);
}

int CtlTransferRunner::succeeded(const QString& verb, const ConfigSections& sections,
                                 const ItemRange& goods)
{
    m_progress.finish();
    QStringList counts;
    QJsonObject rows;
    for (const ConfigSection::Section section : sections) {
        const ItemRange range = rowsOf(section, goods);
        // Asks whether a number is there, not whether it is above 0: a changed-only write that
        // found nothing to send is summed up as 0, not as the whole range. With 3 changed items in
        // a range of 1000 it says 3.
        const int count = section == ConfigSection::Goods && m_changedItems
                              ? *m_changedItems
                              : range.Last - range.First + 1;
        counts.append(u"%1 %2"_s.arg(ConfigSection::name(section)).arg(count));
        rows.insert(ConfigSection::name(section), count);
    }
    m_report.set(u"rows"_s, rows);
    // The frames the link really sent, not the estimate of commandCount, so those of a verify or a
    // spot check are included.
    m_report.set(u"commands"_s, m_link.FramesSent());
    if (!m_report.isJson())
        m_out << verb << ": " << counts.join(u", "_s) << '\n';
    return 0;
}

int CtlTransferRunner::refused(const QString& message)
{
    // Goes to the error stream in JSON mode as well; the report carries the same text.
    m_err << "kktctl: " << message << '\n';
    m_report.set(u"message"_s, message);
    return CtlExitStatus::RefusedFile;
}
