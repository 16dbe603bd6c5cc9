// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapshot/GoodsSnapshot.h"

#include "common/TmyIniFile.h"
#include "exchange/common/FileBytes.h"
#include "exchange/common/GoodsGrid.h"
#include "exchange/files/GoodsBaseFile.h"
#include "params/GoodsSchema.h"
#include "params/StringGridModel.h"
#include "snapshot/ItemRanges.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the goods cells of one register together with a flag for each item whose content is in
// doubt, and stores both in a file. Writing puts the goods base into the document first and then
// the record section under the keys below; loading checks that section before it takes any cells.
// A loaded snapshot thus belongs to the register asked for. Reading and writing share these keys,
// so changing one makes existing files unreadable or drops what they record.
const QString kPortKey = u"Порт"_s;
const QString kNumberKey = u"Номер ККТ"_s;
const QString kMadeAtKey = u"Сделан"_s;
const QString kMadeByKey = u"Программа"_s;
const QString kUnknownKey = u"Неизвестные товары"_s;

QString damagedMessage(const QString& fileName)
{
    return u"Снимок содержимого ККТ %1 повреждён"_s.arg(QDir::toNativeSeparators(fileName));
}

QString thisProgram()
{
    const QString version = QCoreApplication::applicationVersion();
    const QString name = QCoreApplication::applicationName();
    return version.isEmpty() ? name : name + u' ' + version;
}

} // namespace

// Starts with nothing marked unknown. The flags are indexed directly by item number, which starts
// at 1, so the vector is as long as the grid has rows and needs no offset.
GoodsSnapshot::GoodsSnapshot(SnapshotKey key)
    : m_key(std::move(key)), m_goods(std::make_unique<StringGridModel>(
                                 GoodsSchema::GridColumn::Count, GoodsSchema::kRowCount)),
      m_unknown(std::size_t(GoodsSchema::kRowCount), false)
{
}

GoodsSnapshot::GoodsSnapshot(SnapshotKey key, const StringGridModel& held)
    : GoodsSnapshot(std::move(key))
{
    // A named variable, so that it lasts for the whole loop and not just this statement.
    const StringGridModel::GatheredChanges gathered(*m_goods);
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item)
        Take(held, item);
}

// Every item counts as known, since the private constructor marks none unknown and the reset
// changes only cells.
GoodsSnapshot GoodsSnapshot::Cleared(SnapshotKey key)
{
    GoodsSnapshot snapshot(std::move(key));
    // A cleared register holds what an import starts from.
    GoodsGrid::Reset(*snapshot.m_goods);
    return snapshot;
}

// Defined here, where StringGridModel is a complete type: the unique_ptr member needs that to
// delete the grid.
GoodsSnapshot::GoodsSnapshot(GoodsSnapshot&&) noexcept = default;
GoodsSnapshot& GoodsSnapshot::operator=(GoodsSnapshot&&) noexcept = default;
GoodsSnapshot::~GoodsSnapshot() = default;

QString GoodsSnapshot::RecordSection()
{
    return u"СНИМОК ККТ"_s;
}

std::optional<GoodsSnapshot> GoodsSnapshot::Load(const QString& fileName, const SnapshotKey& key,
                                                 QString& problem, const RecordReader& readRecord)
{
    if (const std::optional<QString> notRegular = FileBytes::NotRegularFileMessage(fileName)) {
        problem = *notRegular;
        return std::nullopt;
    }
    // A missing file gets its own message, because having no snapshot yet is not the same as
    // failing to read one.
    if (!QFileInfo::exists(fileName)) {
        problem = u"Нет сохранённого снимка содержимого ККТ (%1)"_s.arg(key.Description());
        return std::nullopt;
    }
    const TmyIniFile document(fileName);
    if (!document.IsReadable()) {
        problem = FileBytes::ReadFailedMessage(fileName, document.ErrorString());
        return std::nullopt;
    }
    return fromDocument(document, key, problem, readRecord);
}

std::optional<GoodsSnapshot> GoodsSnapshot::fromDocument(const TmyIniFile& document,
                                                         const SnapshotKey& key, QString& problem,
                                                         const RecordReader& readRecord)
{
    const QString record = RecordSection();
    bool numberOk = false;
    // A missing number reads as empty text, which fails the conversion, so it is not mistaken for
    // register 0.
    const SnapshotKey recorded{document.ReadString(record, kPortKey, QString()),
                               document.ReadString(record, kNumberKey, QString()).toInt(&numberOk)};
    const std::optional<QList<int>> unknown = ItemRanges::FromText(
        document.ReadString(record, kUnknownKey, QString()), GoodsSchema::kItemCount);
    // Damage is ruled out before the registers are compared, as a record that does not read has no
    // key to compare. An ordinary goods base file without the record section ends here too, for
    // its port name is empty. The caller's reader is asked last, only once the common keys have
    // passed.
    if (recorded.PortName.isEmpty() || !numberOk || !unknown ||
        (readRecord && !readRecord(document, record))) {
        problem = damagedMessage(document.FileName());
        return std::nullopt;
    }
    if (recorded != key) {
        problem = u"Снимок содержимого ККТ %1 сделан для другой ККТ (%2)"_s.arg(
            QDir::toNativeSeparators(document.FileName()), recorded.Description());
        return std::nullopt;
    }
    GoodsSnapshot snapshot(key);
    GoodsBaseFile::LoadDocument(document, *snapshot.m_goods);
    // The flags come from the record section alone; the cells of an unknown item are loaded like
    // the others.
    for (const int item : *unknown)
        snapshot.SetKnown(item, false);
    // The time and the program only describe the snapshot: a date that does not parse leaves an
    // invalid QDateTime and does not fail the load.
    snapshot.m_madeAt =
        QDateTime::fromString(document.ReadString(record, kMadeAtKey, QString()), Qt::ISODate);
    snapshot.m_madeBy = document.ReadString(record, kMadeByKey, QString());
    return snapshot;
}

// Stamps the snapshot and then writes it. Write on its own keeps the stamp already there, so a
// copy can be written without appearing newly made.
ExchangeResult GoodsSnapshot::Save(const QString& fileName)
{
    // Whole seconds, as the file records it.
    m_madeAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    m_madeBy = thisProgram();
    return Write(fileName);
}

ExchangeResult GoodsSnapshot::Write(const QString& fileName, const RecordWriter& addToRecord) const
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // The file is this program's own: what it held before is not kept.
    TmyIniFile document(fileName);
    document.SetText({});
    GoodsBaseFile::StoreDocument(*m_goods, document);
    const QString record = RecordSection();
    document.WriteString(record, kPortKey, m_key.PortName);
    document.WriteString(record, kNumberKey, QString::number(m_key.KktNumber));
    document.WriteString(record, kMadeAtKey, m_madeAt.toString(Qt::ISODate));
    document.WriteString(record, kMadeByKey, m_madeBy);
    document.WriteString(record, kUnknownKey, ItemRanges::ToText(UnknownItems()));
    // Called after the common keys are in place and before the file is updated, so added keys go
    // out in the same update.
    if (addToRecord)
        addToRecord(document, record);
    if (!document.UpdateFile())
        return ExchangeResult::Failure(
            FileBytes::WriteFailedMessage(fileName, document.ErrorString()));
    return ExchangeResult::Success();
}

// Walks the items upwards, so the list comes out ascending and without duplicates.
QList<int> GoodsSnapshot::UnknownItems() const
{
    QList<int> items;
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item) {
        if (!IsKnown(item))
            items.append(item);
    }
    return items;
}

// Cells and flag change together: seeing the item settles any doubt left by an unanswered write.
void GoodsSnapshot::Take(const StringGridModel& held, int item)
{
    CopyItem(held, *m_goods, item);
    m_unknown[std::size_t(item)] = false;
}

void GoodsSnapshot::SetKnown(int item, bool known)
{
    // Leaves the cells alone, which is why marking an item known again brings back the content it
    // had before.
    m_unknown[std::size_t(item)] = !known;
}

// Copies unknown items as well, with the cells last recorded for them; the grid gets no sign of
// the doubt.
void GoodsSnapshot::CopyTo(StringGridModel& goods) const
{
    const StringGridModel::GatheredChanges gathered(goods);
    for (int item = 1; item <= GoodsSchema::kItemCount; ++item)
        CopyItem(*m_goods, goods, item);
}

void GoodsSnapshot::CopyItem(const StringGridModel& from, StringGridModel& to, int item)
{
    // Starts at the name column, so whatever the target holds in columns before it stays.
    for (int column = GoodsSchema::GridColumn::Name; column < GoodsSchema::GridColumn::Count;
         ++column)
        to.SetCells(column, item, from.Cells(column, item));
}
