// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xls/XlsCompoundStream.h"

#include <QTest>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds small compound files in memory and checks that XlsCompoundStream finds a named stream in
// them, reads it back piece by piece, or refuses a damaged file. A test adds streams to a
// CompoundFileBuilder, may alter the returned directory entries or the public tables, and then
// calls Bytes, which turns that state into a file image. The helper open passes the image to the
// reader, and pieceAt and wholeStream fetch data for comparison with pattern. Changes to tables or
// entries count only if they are made before Bytes.
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
// Same value as kFree, but used for links between directory entries, not for sector tables.
constexpr quint32 kNoEntry = 0xFFFFFFFF;
constexpr int kMiniCutoff = 4096;
constexpr int kMiniSector = 64;

enum EntryType : quint8
{
    StorageEntry = 1,
    StreamEntry = 2,
    RootEntry = 5,
};

struct DirectoryEntry
{
    // At most 31 UTF-16 units, because the 64-byte name field also holds a terminating zero.
    QString name;
    EntryType type;
    // The three links are directory entry numbers, with the root as 0 and the first entry given to
    // Bytes as 1.
    quint32 left = kNoEntry;
    quint32 right = kNoEntry;
    quint32 child = kNoEntry;
    // Counts sectors or mini sectors depending on size, so a change of size across kMiniCutoff
    // would change what this number refers to.
    quint32 start = kEndOfChain;
    quint64 size = 0;
};

// Lays out a compound file sector by sector, so that a test can place a
// stream's sectors in any order and damage any table before the bytes are made.
class CompoundFileBuilder
{
public:
    // A shift of 9 gives 512-byte sectors, 12 gives 4096-byte ones.
    explicit CompoundFileBuilder(int sectorShift = 9) : m_sectorShift(sectorShift) {}

    int SectorSize() const { return 1 << m_sectorShift; }

    // Adds a chain holding data; reversed puts its first piece in the last of
    // its sectors and links them backwards. Returns the chain's first sector.
    quint32 AddChain(const QByteArray& data, bool reversed = false)
    {
        const quint32 base = quint32(m_sectors.size());
        // Rounds up, so 1000 bytes take two 512-byte sectors; empty data takes none and the chain
        // start becomes kEndOfChain.
        const quint32 count = quint32((data.size() + SectorSize() - 1) / SectorSize());
        // All sectors and table slots are created first, since a reversed chain writes to its
        // highest sector at once. Adding to both lists together keeps slot n of Fat describing
        // sector n.
        for (quint32 i = 0; i < count; ++i) {
            m_sectors.append(QByteArray(SectorSize(), '\0'));
            Fat.append(kFree);
        }
        // With base 0 and count 2, reversed puts piece 0 in sector 1 and piece 1 in sector 0, so
        // Fat[1] is 0, Fat[0] ends the chain and the returned start is 1.
        const auto sectorOf = [&](quint32 piece) {
            return reversed ? base + count - 1 - piece : base + piece;
        };
        for (quint32 piece = 0; piece < count; ++piece) {
            const QByteArray bytes = data.mid(qsizetype(piece) * SectorSize(), SectorSize());
            // Replaces only as many bytes as the piece has, so a short last piece keeps the zero
            // filling and the sector its full length.
            m_sectors[sectorOf(piece)].replace(0, bytes.size(), bytes);
            Fat[sectorOf(piece)] = piece + 1 < count ? sectorOf(piece + 1) : kEndOfChain;
        }
        return count == 0 ? kEndOfChain : sectorOf(0);
    }

    // Stores a stream the way writers do: in mini sectors inside the root's
    // stream below the cut-off, in sectors of its own from it on.
    DirectoryEntry Stream(const QString& name, const QByteArray& data, bool reversed = false)
    {
        DirectoryEntry entry{name, StreamEntry};
        entry.size = quint64(data.size());
        if (data.size() >= kMiniCutoff) {
            entry.start = AddChain(data, reversed);
            return entry;
        }
        const quint32 count = quint32((data.size() + kMiniSector - 1) / kMiniSector);
        // The mini stream grows by whole mini sectors only, so this division is exact and the new
        // ones start right after the previous stream's.
        const quint32 base = quint32(m_miniStream.size() / kMiniSector);
        m_miniStream.append(QByteArray(qsizetype(count) * kMiniSector, '\0'));
        const auto miniOf = [&](quint32 piece) {
            return reversed ? base + count - 1 - piece : base + piece;
        };
        for (quint32 piece = 0; piece < count; ++piece) {
            const QByteArray bytes = data.mid(qsizetype(piece) * kMiniSector, kMiniSector);
            m_miniStream.replace(qsizetype(miniOf(piece)) * kMiniSector, bytes.size(), bytes);
            MiniFat.append(kFree);
        }
        // Links need a loop of their own: in a reversed chain the first piece belongs to the last
        // slot, which exists only once the loop above has appended them all.
        for (quint32 piece = 0; piece < count; ++piece)
            MiniFat[miniOf(piece)] = piece + 1 < count ? miniOf(piece + 1) : kEndOfChain;
        entry.start = count == 0 ? kEndOfChain : miniOf(0);
        return entry;
    }

    // The file with the root entry first and the given entries after it
    // (entry n + 1 is entries[n]); the root's child is rootChild.
    QByteArray Bytes(const QList<DirectoryEntry>& entries, quint32 rootChild = 1)
    {
        DirectoryEntry root{u"Root Entry"_s, RootEntry};
        root.child = rootChild;
        // The mini stream is stored as an ordinary chain owned by the root entry, so it can be
        // placed only when all small streams are in it.
        if (!m_miniStream.isEmpty()) {
            root.size = quint64(m_miniStream.size());
            root.start = AddChain(m_miniStream);
        }
        QByteArray miniFat;
        for (const quint32 next : std::as_const(MiniFat))
            miniFat.append(u32(next));
        // Without small streams this adds no sector, and the header gets kEndOfChain and a count
        // of 0.
        const quint32 miniFatStart = AddChain(miniFat);
        // Each entry takes 128 bytes, so a 512-byte sector holds four, the root included.
        QByteArray directory = entry(root);
        for (const DirectoryEntry& each : entries)
            directory.append(entry(each));
        const quint32 directoryStart = AddChain(directory);

        // The FAT's own sectors come last and must be listed in it too.
        const int perSector = SectorSize() / 4;
        // Each FAT sector added also needs a slot, hence the search for the smallest count that
        // fits. With 412 other sectors and 128 slots per sector, three give 384 slots for 415
        // sectors, so four are needed.
        quint32 fatCount = 1;
        while (quint32(Fat.size()) + fatCount > fatCount * quint32(perSector))
            ++fatCount;
        const quint32 firstFat = quint32(Fat.size());
        for (quint32 i = 0; i < fatCount; ++i)
            Fat.append(kFatSector);
        QByteArray fat;
        for (const quint32 next : std::as_const(Fat))
            fat.append(u32(next));
        // Unused slots at the end are filled with 0xFF bytes, which read as kFree.
        fat.append(QByteArray(qsizetype(fatCount) * SectorSize() - fat.size(), '\xFF'));

        QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0');
        header += u16(0x3E) + u16(m_sectorShift == 9 ? 3 : 4) + u16(0xFFFE) + u16(m_sectorShift) +
                  u16(6) + QByteArray(6, '\0');
        header += u32(0) + u32(fatCount) + u32(directoryStart) + u32(0) + u32(kMiniCutoff);
        header += u32(miniFatStart) + u32(quint32(miniFat.size() + SectorSize() - 1) / SectorSize());
        header += u32(kEndOfChain) + u32(0);
        // The header has room for 109 FAT sector numbers and no further list is written, so with
        // 512-byte sectors a file may have up to 13952 sectors, the FAT's own included.
        for (quint32 i = 0; i < 109; ++i)
            header += u32(i < fatCount ? firstFat + i : kFree);
        // The fields above fill 512 bytes exactly; with 4096-byte sectors the header is padded to
        // a full sector, so that sector n starts at (n + 1) * SectorSize().
        header.append(QByteArray(SectorSize() - header.size(), '\0'));
        return header + m_sectors.join() + fat;
    }

    // Slot n holds the number of the sector that follows sector n, or a marker. Public so that a
    // test can break a chain between Stream and Bytes.
    QList<quint32> Fat;
    // The same for mini sectors, numbered in 64-byte steps from the start of the root's stream.
    QList<quint32> MiniFat;

private:
    static QByteArray u16(quint16 value)
    {
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }
    static QByteArray u32(quint32 value)
    {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }
    static QByteArray entry(const DirectoryEntry& entry)
    {
        QByteArray name(64, '\0');
        qToLittleEndian<char16_t>(entry.name.utf16(), entry.name.size(), name.data());
        // The stored length is in bytes and includes the terminating zero: "Workbook" gives 18.
        QByteArray bytes = name + u16(quint16(2 * (entry.name.size() + 1)));
        bytes += char(entry.type);
        bytes += char(1);
        bytes += u32(entry.left) + u32(entry.right) + u32(entry.child) + QByteArray(16, '\0');
        bytes += u32(0) + QByteArray(16, '\0') + u32(entry.start);
        QByteArray size(8, '\0');
        qToLittleEndian(entry.size, size.data());
        return bytes + size;
    }

    int m_sectorShift;
    // Sector contents in file order, without the header and the FAT, which Bytes puts around them.
    QList<QByteArray> m_sectors;
    QByteArray m_miniStream;
};

// Distinct bytes at every offset, so that a piece read from a wrong place shows.
QByteArray pattern(qsizetype size, int seed)
{
    QByteArray bytes(size, '\0');
    // i * 7 alone repeats every 256 bytes, which would make all sectors alike; i / 251 shifts each
    // repeat. With seed 1, offsets 0, 256 and 512 give 1, 2 and 3.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251 + seed) & 0xFF);
    return bytes;
}

// The reader's stream of a file built here.
std::optional<XlsCompoundStream> open(const QByteArray& file, QStringView name)
{
    return XlsCompoundStream::Open(std::string_view(file.constData(), std::size_t(file.size())),
                                   std::u16string_view(name.utf16(), std::size_t(name.size())));
}

QByteArrayView pieceAt(const XlsCompoundStream& stream, qint64 offset)
{
    const std::string_view piece = stream.PieceAt(offset);
    return QByteArrayView(piece.data(), qsizetype(piece.size()));
}

// The stream's bytes put together from its pieces.
QByteArray wholeStream(const XlsCompoundStream& stream)
{
    QByteArray bytes;
    // Each read starts where the last piece ended, and an empty piece marks the end.
    for (QByteArrayView piece = pieceAt(stream, 0); !piece.isEmpty();
         piece = pieceAt(stream, bytes.size()))
        bytes.append(piece);
    return bytes;
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name and the
// suffix _data, if there is one.
class TestXlsCompoundStream final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void streamReadsBackWhole_data();
    void streamReadsBackWhole();
    void pieceAtAnyOffset();
    void chainLongerThanTheStream_data();
    void chainLongerThanTheStream();
    void onlyTheRootsStreamIsFound_data();
    void onlyTheRootsStreamIsFound();
    void damagedFileGivesNoStream_data();
    void damagedFileGivesNoStream();
};

void TestXlsCompoundStream::streamReadsBackWhole_data()
{
    QTest::addColumn<int>("sectorShift");
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("reversed");
    // Neighbouring sectors are expected as one piece, while a reversed chain breaks at every
    // sector: 5000 bytes in 512-byte sectors give 10 pieces, 200 bytes in mini sectors give 4.
    QTest::addColumn<qsizetype>("pieces"); // the fewest reads that give the stream
    QTest::newRow("mini sectors in order") << 9 << qsizetype(1000) << false << qsizetype(1);
    QTest::newRow("mini sectors reversed") << 9 << qsizetype(200) << true << qsizetype(4);
    QTest::newRow("just below the cut-off") << 9 << qsizetype(4095) << false << qsizetype(1);
    QTest::newRow("at the cut-off") << 9 << qsizetype(4096) << false << qsizetype(1);
    QTest::newRow("sectors in order") << 9 << qsizetype(70000) << false << qsizetype(1);
    QTest::newRow("sectors reversed") << 9 << qsizetype(5000) << true << qsizetype(10);
    QTest::newRow("4096-byte sectors") << 12 << qsizetype(20000) << false << qsizetype(1);
    QTest::newRow("4096-byte sectors reversed") << 12 << qsizetype(9000) << true << qsizetype(3);
}

void TestXlsCompoundStream::streamReadsBackWhole()
{
    QFETCH(int, sectorShift);
    QFETCH(qsizetype, size);
    QFETCH(bool, reversed);
    QFETCH(qsizetype, pieces);
    CompoundFileBuilder builder(sectorShift);
    // Another stream before and after, so that a stream that ran on into its
    // neighbours would show.
    DirectoryEntry before = builder.Stream(u"Before"_s, pattern(size, 1));
    const DirectoryEntry workbook = builder.Stream(u"Workbook"_s, pattern(size, 2), reversed);
    const DirectoryEntry after = builder.Stream(u"After"_s, pattern(size, 3));
    // Makes Workbook, entry 2, reachable from the root's child, entry 1. After stays unlinked, as
    // only its bytes matter here.
    before.right = 2;
    const QByteArray file = builder.Bytes({before, workbook, after});

    const std::optional<XlsCompoundStream> stream = open(file, u"Workbook");
    QVERIFY(stream);
    QCOMPARE(stream->Size(), size);
    QCOMPARE(wholeStream(*stream), pattern(size, 2));
    qsizetype reads = 0;
    // Advances by the size of each piece, so an empty one would never let it end; the comparison
    // of the whole stream above has already returned in that case.
    for (qint64 offset = 0; offset < size; offset += pieceAt(*stream, offset).size())
        ++reads;
    QCOMPARE(reads, pieces);
    // Offsets just outside the stream, at its size and below zero, must give an empty piece.
    QVERIFY(pieceAt(*stream, size).isEmpty());
    QVERIFY(pieceAt(*stream, -1).isEmpty());
}

void TestXlsCompoundStream::pieceAtAnyOffset()
{
    CompoundFileBuilder builder;
    const QByteArray data = pattern(5000, 4);
    const QByteArray file = builder.Bytes({builder.Stream(u"Workbook"_s, data, true)});
    const std::optional<XlsCompoundStream> stream = open(file, u"Workbook");
    QVERIFY(stream);
    // Offsets on and beside sector edges, and the last byte. The chain is reversed, so no piece
    // may run past its sector: from 513 at most 511 bytes can follow.
    for (const qint64 offset : {0, 1, 511, 512, 513, 1023, 4607, 4608, 4999}) {
        const QByteArrayView piece = pieceAt(*stream, offset);
        QVERIFY2(!piece.isEmpty() && piece.size() <= 512 - offset % 512,
                 qPrintable(QString::number(offset)));
        QCOMPARE(piece, QByteArrayView(data).sliced(offset, piece.size()));
    }
}

void TestXlsCompoundStream::chainLongerThanTheStream_data()
{
    QTest::addColumn<qsizetype>("written");
    QTest::addColumn<qsizetype>("size");
    // Both sizes of a row stay on the same side of the cut-off, because the start is a sector
    // number above it and a mini sector number below. Here 12 sectors are chained and 9 needed; in
    // the next row 16 mini sectors and 5.
    QTest::newRow("sectors") << qsizetype(6000) << qsizetype(4500);
    QTest::newRow("mini sectors") << qsizetype(1000) << qsizetype(300);
}

// Some writers leave more sectors chained than the stream's size needs.
void TestXlsCompoundStream::chainLongerThanTheStream()
{
    QFETCH(qsizetype, written);
    QFETCH(qsizetype, size);
    CompoundFileBuilder builder;
    DirectoryEntry workbook = builder.Stream(u"Workbook"_s, pattern(written, 9));
    // Only the entry changes; the chain keeps its full length.
    workbook.size = quint64(size);
    const QByteArray file = builder.Bytes({workbook});

    const std::optional<XlsCompoundStream> stream = open(file, u"Workbook");
    QVERIFY(stream);
    QCOMPARE(wholeStream(*stream), pattern(written, 9).first(size));
}

void TestXlsCompoundStream::onlyTheRootsStreamIsFound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("right sibling of the root's child") << u"Workbook"_s << true;
    QTest::newRow("left sibling of the root's child") << u"Book1"_s << true;
    QTest::newRow("inside a storage") << u"Inner"_s << false;
    // The name matches, but the entry is a storage and not a stream.
    QTest::newRow("a storage's own name") << u"Storage"_s << false;
    QTest::newRow("a longer name") << u"Workbook1"_s << false;
    QTest::newRow("a shorter name") << u"Work"_s << false;
    QTest::newRow("other letter case") << u"WORKBOOK"_s << false;
}

void TestXlsCompoundStream::onlyTheRootsStreamIsFound()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    CompoundFileBuilder builder;
    // Entry 1 is the root's child, a storage holding "Inner"; "Book1" and
    // "Workbook" are its siblings.
    DirectoryEntry storage{u"Storage"_s, StorageEntry};
    // The numbers follow the order of the list given to Bytes below: 2 is Book1, 3 Workbook, 4
    // Inner. Compound files sort siblings by name length first, so Book1 lies left of Storage and
    // Workbook right.
    storage.left = 2;
    storage.right = 3;
    storage.child = 4;
    const DirectoryEntry book1 = builder.Stream(u"Book1"_s, pattern(100, 5));
    const DirectoryEntry workbook = builder.Stream(u"Workbook"_s, pattern(100, 6));
    const DirectoryEntry inner = builder.Stream(u"Inner"_s, pattern(100, 7));
    const QByteArray file = builder.Bytes({storage, book1, workbook, inner});

    const std::optional<XlsCompoundStream> stream = open(file, name);
    QCOMPARE(stream.has_value(), found);
    if (found)
        QCOMPARE(wholeStream(*stream), pattern(100, name == u"Book1"_s ? 5 : 6));
}

void TestXlsCompoundStream::damagedFileGivesNoStream_data()
{
    QTest::addColumn<QByteArray>("file");
    // Damage is applied after the stream is laid out, when its start is known, and before Bytes
    // writes the tables and the entry.
    const auto build = [](qsizetype size, const auto& damage) {
        CompoundFileBuilder builder;
        DirectoryEntry workbook = builder.Stream(u"Workbook"_s, pattern(size, 8));
        damage(builder, workbook);
        return builder.Bytes({workbook});
    };
    const auto untouched = [](CompoundFileBuilder&, DirectoryEntry&) {};
    QTest::newRow("no compound file") << QByteArray("Наименование;Цена\r\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << build(5000, untouched).first(512);
    // Keeps the header and the stream's first three sectors. The directory in sector 10 and the
    // FAT in sector 11, which the header points to, are cut off as well.
    QTest::newRow("cut inside the stream") << build(5000, untouched).first(2048);
    QTest::newRow("sector chain in a loop")
        << build(5000, [](CompoundFileBuilder& builder, DirectoryEntry& workbook) {
               // The stream needs 10 sectors, but the chain returns to its start after four, so
               // following it without a limit would never end.
               builder.Fat[workbook.start + 3] = workbook.start;
           });
    QTest::newRow("chain shorter than the size")
        << build(5000, [](CompoundFileBuilder& builder, DirectoryEntry& workbook) {
               // Four sectors hold 2048 of the 5000 bytes promised.
               builder.Fat[workbook.start + 3] = kEndOfChain;
           });
    QTest::newRow("chain beyond the file")
        << build(5000, [](CompoundFileBuilder& builder, DirectoryEntry& workbook) {
               // An ordinary sector number, not a marker, but far past the 12 sectors of this
               // file.
               builder.Fat[workbook.start + 3] = 0x00FFFFFF;
           });
    QTest::newRow("size beyond the file")
        << build(5000, [](CompoundFileBuilder&, DirectoryEntry& workbook) {
               workbook.size = 0x7FFFFFFF;
           });
    QTest::newRow("mini chain in a loop")
        << build(300, [](CompoundFileBuilder& builder, DirectoryEntry& workbook) {
               // 300 bytes need five mini sectors; the chain turns back after three.
               builder.MiniFat[workbook.start + 2] = workbook.start;
           });
    QTest::newRow("mini chain beyond the root's stream")
        << build(300, [](CompoundFileBuilder& builder, DirectoryEntry& workbook) {
               // Mini sector 4000 would start at byte 256000, while the root's stream has 320
               // bytes.
               builder.MiniFat[workbook.start + 2] = 4000;
           });
    QTest::newRow("entries linked in a circle")
        << build(300, [](CompoundFileBuilder&, DirectoryEntry& workbook) {
               // Renamed so that the search does not stop at this entry but has to follow its
               // links, which both lead back to itself.
               workbook.name = u"Other"_s;
               workbook.left = 1;
               workbook.right = 1;
           });
}

void TestXlsCompoundStream::damagedFileGivesNoStream()
{
    QFETCH(QByteArray, file);
    // For the looped chains and links, returning at all is part of what is checked.
    QCOMPARE(open(file, u"Workbook").has_value(), false);
}

QTEST_GUILESS_MAIN(TestXlsCompoundStream)
#include "tst_xlscompoundstream.moc"
