// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ConfigGridSet.h"
#include "CtlRequest.h"
#include "params/TransferSession.h"
#include "snapshot/GoodsSnapshotKeeper.h"
#include "snapshot/SnapshotKey.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class CtlReport;
class QTextStream;
class TransferProgress;

// config write/read/verify and goods write/read: files into grids, grids to and
// from the register through the frames' own transfers, section by section in the
// frames' order.
class CtlTransferRunner final
{
public:
    CtlTransferRunner(KktLink& link, KktConnection connection, TransferProgress& progress,
                      CtlReport& report, QTextStream& out, QTextStream& err);

    // The exit status: 0 done, 100 the register holds something else (verify),
    // 65 a refused file or a value in it that the register cannot take (nothing
    // sent), 73 the file could not be written, otherwise the result byte of the
    // command that failed.
    int run(const CtlRequest& request);

private:
    int configWrite(const CtlRequest& request);
    int configRead(const CtlRequest& request);
    int configVerify(const CtlRequest& request);
    int goodsWrite(const CtlRequest& request);
    int goodsRead(const CtlRequest& request);
    int goodsUndo(const CtlRequest& request);

    // Fills the grids from a configuration file; false (message printed) when it
    // is refused.
    bool loadConfig(const QString& fileName, ConfigGridSet& grids);
    // The same for a goods base file in any format: the values the import
    // replaced or cut, or nothing when the file is refused.
    std::optional<QList<QString>> loadGoods(const QString& fileName, ConfigGridSet& grids);
    // Whether a file can be written, checked before the register is read into
    // it; false (message printed) when not.
    bool writable(const QString& fileName);

    // Writes the loaded grids' sections, then verifies them when asked.
    int write(const CtlRequest& request, ConfigGridSet& grids, const QString& progressLabel);
    // After the write: nothing more for a dry run, the verify when asked,
    // otherwise the summary under verb.
    int afterWrite(const CtlRequest& request, ConfigGridSet& grids, const QString& verb);
    // The commands the sections take, for the progress line.
    static int commandCount(const ConfigSections& sections, const ItemRange& goods);
    // Writes or reads the sections; the result byte of the first command that
    // failed (its message printed), or 0.
    quint8 transfer(ConfigGridSet& grids, const ConfigSections& sections, KktMode mode,
                    const ItemRange& goods);
    quint8 transferSection(ConfigSection::Section section, StringGridModel& cells, KktMode mode,
                           const ItemRange& goods);
    // The goods as far as they differ from the register's snapshot (--changed),
    // or the undo of the last such write into goods: spot check, the list of
    // changes on standard output, then the write unless a dry run. 0, or the
    // status to end with.
    int writeChangedGoods(StringGridModel& goods, bool undo);
    // Prints the cells of a section that read back otherwise than meant; the
    // count printed so far goes up by them.
    void printDifferences(ConfigSection::Section section, const StringGridModel& meant,
                          const std::vector<TransferVerification::Difference>& differences,
                          int& count);
    // A section's grid as the session transfers it.
    std::unique_ptr<TransferSection> sectionTransfer(ConfigSection::Section section,
                                                     StringGridModel& cells);
    // Reads the sections back and lists every field whose stored value differs
    // from the grids', secrets as '*'; 0 when all are equal,
    // CtlExitStatus::Differs when some differ, otherwise the result byte of the
    // read that failed.
    int verify(ConfigGridSet& expected, const ConfigSections& sections, const ItemRange& goods);
    // The summary after a transfer without differences.
    int succeeded(const QString& verb, const ConfigSections& sections, const ItemRange& goods);
    int refused(const QString& message);
    // A cell of the file that the register could not take as it stands: refused
    // before anything is sent.
    int refusedCell(ConfigSection::Section section, const TransferSection::Refusal& refusal);
    // Prints a run that ended early; its result byte, or Interrupted when it was
    // stopped.
    quint8 failed(ConfigSection::Section section, const TransferOutcome& outcome);
    SnapshotKey snapshotKey() const;
    // Keeps the register's snapshot in step with a goods run; a snapshot that
    // cannot be written is told, the run's outcome stands.
    void keepSnapshot(GoodsSnapshotKeeper& keeper, const StringGridModel& goods,
                      const TransferOutcome& outcome);
    // Ctrl+C stops the run under way after its current command.
    void stopWhenInterrupted();

    KktLink& m_link;
    const KktConnection m_connection;
    TransferProgress& m_progress;
    CtlReport& m_report;
    QTextStream& m_out;
    QTextStream& m_err;
    TransferSession m_session;
    // The tracker of the section run under way.
    TransferTracker* m_running = nullptr;
    // The run's request, for the goods written as far as they changed.
    const CtlRequest* m_request = nullptr;
    // The goods items a changed-only write wrote.
    std::optional<int> m_changedItems;
    // What its verify found.
    int m_changedDifferences = 0;
};
