// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"
#include "snapshot/SnapshotKey.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class StringGridModel;
class TmyIniFile;

// What one register's goods base was last seen holding: after a read, a write
// or a verify of its items, or a clearing. An item whose write was sent but not
// answered is unknown: it counts as changed until the register is seen holding
// it again.
//
// Its file is a goods base file that a person or the goods tab can open, with
// one more section, which the goods base reader passes over, recording the
// register, when the snapshot was made and by which program, and the unknown
// items.
class GoodsSnapshot final
{
public:
    // A register whose every item is as the grid has them.
    GoodsSnapshot(SnapshotKey key, const StringGridModel& held);
    // A register whose base was just cleared.
    static GoodsSnapshot Cleared(SnapshotKey key);

    GoodsSnapshot(GoodsSnapshot&&) noexcept;
    GoodsSnapshot& operator=(GoodsSnapshot&&) noexcept;
    ~GoodsSnapshot();

    // Reads keys of a file's own from the record section; false when they do
    // not read as they must.
    using RecordReader = std::function<bool(const TmyIniFile& document, const QString& section)>;
    // The snapshot of key in the file; nothing, with problem telling the user
    // why, when the file is missing, cannot be read, is no snapshot (or
    // readRecord refuses it) or was made for another register.
    static std::optional<GoodsSnapshot> Load(const QString& fileName, const SnapshotKey& key,
                                             QString& problem, const RecordReader& readRecord = {});
    // Records the time and this program as the snapshot's maker and replaces
    // the file atomically, making its folder when needed.
    ExchangeResult Save(const QString& fileName);
    // Replaces the file with the snapshot as it stands; addToRecord may add keys
    // of its own to the record section.
    using RecordWriter = std::function<void(TmyIniFile& document, const QString& section)>;
    ExchangeResult Write(const QString& fileName, const RecordWriter& addToRecord = {}) const;

    const SnapshotKey& Key() const { return m_key; }
    // The goods grid's columns, item n in row n.
    const StringGridModel& Goods() const { return *m_goods; }
    QDateTime MadeAt() const { return m_madeAt; }
    QString MadeBy() const { return m_madeBy; }

    bool IsKnown(int item) const { return !m_unknown[std::size_t(item)]; }
    QList<int> UnknownItems() const;
    // The register was just seen holding the item as the grid has it.
    void Take(const StringGridModel& held, int item);
    // Unknown: its write went out without an answer. Known again: the write
    // that made it unknown never went out, so it holds what it held.
    void SetKnown(int item, bool known);
    // The snapshot's items into a goods grid.
    void CopyTo(StringGridModel& goods) const;

    // An item's cells from one goods grid into another.
    static void CopyItem(const StringGridModel& from, StringGridModel& to, int item);

    // The section that describes the snapshot, beside the goods items.
    static QString RecordSection();

private:
    explicit GoodsSnapshot(SnapshotKey key);
    static std::optional<GoodsSnapshot> fromDocument(const TmyIniFile& document,
                                                     const SnapshotKey& key, QString& problem,
                                                     const RecordReader& readRecord);

    SnapshotKey m_key;
    std::unique_ptr<StringGridModel> m_goods;
    std::vector<bool> m_unknown;
    QDateTime m_madeAt;
    QString m_madeBy;
};
