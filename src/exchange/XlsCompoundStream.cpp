/*
 * Finds a named stream in a compound file and describes it as byte ranges of that file. Open has
 * ReadHeader check the header and load the FAT sector list and the directory, which the look-ups
 * after it depend on. StreamPieces then finds the name and follows the stream's chain, through the
 * FAT for large streams and the mini FAT for small ones. Open joins neighbouring pieces into runs,
 * and PieceAt searches these by stream offset. A check that fails on the way makes Open return
 * nothing.
 */
#include "exchange/XlsCompoundStream.h"

#include <QtEndian>
#include <algorithm>

namespace {

constexpr qsizetype kHeaderSize = 512;
constexpr quint64 kSignature = 0xE11AB1A1E011CFD0; // D0 CF 11 E0 A1 B1 1A E1
constexpr int kHeaderFatSectors = 109;
constexpr qsizetype kEntrySize = 128;
constexpr qsizetype kEntryNameSize = 64;

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoEntry = 0xFFFFFFFF;

constexpr quint8 kStreamEntry = 2;
constexpr quint8 kRootEntry = 5;

namespace Header {
constexpr qsizetype MajorVersion = 26;
constexpr qsizetype SectorShift = 30;
constexpr qsizetype MiniSectorShift = 32;
constexpr qsizetype FatSectorCount = 44;
constexpr qsizetype FirstDirectorySector = 48;
constexpr qsizetype MiniStreamCutoff = 56;
constexpr qsizetype FirstMiniFatSector = 60;
constexpr qsizetype FirstDifatSector = 68;
constexpr qsizetype DifatSectorCount = 72;
constexpr qsizetype Difat = 76;
} // namespace Header

namespace Entry {
constexpr qsizetype Type = 66;
constexpr qsizetype LeftSibling = 68;
constexpr qsizetype RightSibling = 72;
constexpr qsizetype Child = 76;
constexpr qsizetype StartSector = 116;
constexpr qsizetype Size = 120;
} // namespace Entry

// Where a piece of a stream lies in the file.
struct Piece
{
    qsizetype fileOffset;
    qsizetype length;
};

quint32 u32At(const char* bytes)
{
    return qFromLittleEndian<quint32>(bytes);
}

// The sectors and tables of one compound file; every look-up is checked.
class CompoundFile final
{
public:
    explicit CompoundFile(QByteArrayView file) : m_file(file) {}

    bool ReadHeader();
    std::optional<QList<Piece>> StreamPieces(QStringView name);

private:
    qsizetype sectorOffset(quint32 sector) const
    {
        // The header takes the place of one sector, so sector 0 starts one sector size into the
        // file. With 512-byte sectors, sector 2 starts at byte 1536. The number must have passed
        // isWholeSector.
        return (qsizetype(sector) + 1) * m_sectorSize;
    }
    bool isWholeSector(quint32 sector) const
    {
        return sector < m_sectorCount;
    }
    std::optional<quint32> fatEntry(quint32 sector) const;
    // The sectors of the chain from first on, at most limit of them.
    std::optional<QList<quint32>> chain(quint32 first, qsizetype limit) const;
    bool readFatSectors();
    const char* entryAt(quint32 entry) const;
    std::optional<quint32> findEntry(QStringView name) const;
    bool nameIs(const char* entry, QStringView name) const;
    std::optional<QList<Piece>> miniStreamPieces(quint32 first, quint64 size) const;

    QByteArrayView m_file;
    // Both sizes stay 0 until ReadHeader sets them, and the look-ups divide by them, so no look-up
    // may run before it has succeeded.
    qsizetype m_sectorSize = 0;
    qsizetype m_miniSectorSize = 0;
    quint32 m_sectorCount = 0; // whole sectors in the file
    quint32 m_miniStreamCutoff = 0;
    bool m_wideSizes = false;
    // In FAT order: the n-th one holds the entries of the n-th block of sectors. All are checked
    // when loaded, so fatEntry reads them without a further test.
    QList<quint32> m_fatSectors;
    // The directory's sectors in chain order, at least one once ReadHeader has succeeded.
    QList<quint32> m_directory;
};

bool CompoundFile::ReadHeader()
{
    if (m_file.size() < kHeaderSize || qFromLittleEndian<quint64>(m_file.data()) != kSignature)
        return false;
    const char* header = m_file.data();
    const quint16 majorVersion = qFromLittleEndian<quint16>(header + Header::MajorVersion);
    const quint16 sectorShift = qFromLittleEndian<quint16>(header + Header::SectorShift);
    const quint16 miniSectorShift = qFromLittleEndian<quint16>(header + Header::MiniSectorShift);
    // Only 512-byte sectors in version 3 and 4096-byte ones in version 4 pass, both with 64-byte
    // mini sectors. The later divisions into entries and mini sectors therefore come out whole.
    if (!((majorVersion == 3 && sectorShift == 9) || (majorVersion == 4 && sectorShift == 12)) ||
        miniSectorShift != 6)
        return false;
    m_sectorSize = qsizetype(1) << sectorShift;
    m_miniSectorSize = qsizetype(1) << miniSectorShift;
    // Version 3 files hold only the low half of a stream's size.
    m_wideSizes = majorVersion == 4;
    // The header's sector is not counted and a cut-off last one is left out: 2000 bytes with
    // 512-byte sectors give 1488 / 512 = 2. The upper bound keeps every valid sector number below
    // the end-of-chain mark.
    m_sectorCount = quint32(std::clamp<qsizetype>((m_file.size() - m_sectorSize) / m_sectorSize, 0,
                                                  kEndOfChain - 1));
    m_miniStreamCutoff = u32At(header + Header::MiniStreamCutoff);
    // This must come before the directory is read, because chain steps from sector to sector
    // through the FAT.
    if (!readFatSectors())
        return false;
    std::optional<QList<quint32>> directory =
        chain(u32At(header + Header::FirstDirectorySector), m_sectorCount);
    if (!directory || directory->isEmpty())
        return false;
    m_directory = std::move(*directory);
    return true;
}

bool CompoundFile::readFatSectors()
{
    const char* header = m_file.data();
    const quint32 fatCount = u32At(header + Header::FatSectorCount);
    // A FAT cannot have more sectors than the file. The test also bounds the memory reserved and
    // the loops below.
    if (fatCount > m_sectorCount)
        return false;
    m_fatSectors.reserve(fatCount);
    for (int i = 0; i < kHeaderFatSectors && quint32(m_fatSectors.size()) < fatCount; ++i)
        m_fatSectors.append(u32At(header + Header::Difat + 4 * i));
    // The rest are listed in DIFAT sectors, each ending with the next one's number.
    quint32 difatSector = u32At(header + Header::FirstDifatSector);
    const quint32 difatCount = u32At(header + Header::DifatSectorCount);
    // A 512-byte DIFAT sector holds 128 numbers: 127 FAT sectors and the link to the next DIFAT
    // sector.
    const qsizetype perDifatSector = m_sectorSize / 4 - 1;
    // Each pass adds at least one number, so links that go round still end once fatCount is
    // reached.
    for (quint32 read = 0; quint32(m_fatSectors.size()) < fatCount; ++read) {
        if (read >= difatCount || !isWholeSector(difatSector))
            return false;
        const char* sector = m_file.data() + sectorOffset(difatSector);
        for (qsizetype i = 0; i < perDifatSector && quint32(m_fatSectors.size()) < fatCount; ++i)
            m_fatSectors.append(u32At(sector + 4 * i));
        difatSector = u32At(sector + 4 * perDifatSector);
    }
    return std::all_of(m_fatSectors.cbegin(), m_fatSectors.cend(),
                       [this](quint32 sector) { return isWholeSector(sector); });
}

std::optional<quint32> CompoundFile::fatEntry(quint32 sector) const
{
    const qsizetype perSector = m_sectorSize / 4;
    // With 512-byte sectors a FAT sector holds 128 entries, so the entry of sector 300 is number
    // 44 in the FAT sector at index 2.
    const qsizetype fatSector = qsizetype(sector) / perSector;
    if (fatSector >= m_fatSectors.size())
        return std::nullopt;
    return u32At(m_file.data() + sectorOffset(m_fatSectors[fatSector]) +
                 4 * (qsizetype(sector) % perSector));
}

// Reaching the limit is no failure, so a caller that needs an exact length has to compare the size
// itself. A chain whose first sector is already the end mark gives an empty list.
std::optional<QList<quint32>> CompoundFile::chain(quint32 first, qsizetype limit) const
{
    // A chain that comes back to a sector is damaged; one longer than its
    // stream needs is read as far as the stream goes.
    QList<quint32> sectors;
    QList<bool> seen(m_sectorCount, false);
    for (quint32 sector = first; sector != kEndOfChain && sectors.size() < limit;) {
        // The range test has to stand first, as it also guards the index into seen.
        if (!isWholeSector(sector) || seen[sector])
            return std::nullopt;
        seen[sector] = true;
        sectors.append(sector);
        const std::optional<quint32> next = fatEntry(sector);
        if (!next)
            return std::nullopt;
        sector = *next;
    }
    return sectors;
}

const char* CompoundFile::entryAt(quint32 entry) const
{
    // A 512-byte sector holds four entries, so entry 6 lies in the directory's second sector, 256
    // bytes in.
    const qsizetype perSector = m_sectorSize / kEntrySize;
    const qsizetype sector = qsizetype(entry) / perSector;
    if (sector >= m_directory.size())
        return nullptr;
    return m_file.data() + sectorOffset(m_directory[sector]) +
           kEntrySize * (qsizetype(entry) % perSector);
}

bool CompoundFile::nameIs(const char* entry, QStringView name) const
{
    // The name ends with a zero within its field, whatever its length field
    // claims.
    const qsizetype fieldLength = kEntryNameSize / 2;
    // A name of 32 or more characters leaves no room for its ending zero. Refusing it also keeps
    // the loop below within the 64-byte field.
    if (name.size() >= fieldLength)
        return false;
    // The loop runs one step past the name to compare the ending zero too; without it "Book" would
    // match "Book2". Upper and lower case count as different.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        const char16_t c = qFromLittleEndian<char16_t>(entry + 2 * i);
        if (c != (i < name.size() ? name[i].unicode() : u'\0'))
            return false;
    }
    return true;
}

// The whole sibling tree is searched without relying on its order. Child links of the entries met
// are not followed, so streams inside nested storages are not found.
std::optional<quint32> CompoundFile::findEntry(QStringView name) const
{
    // Entry 0 has to be the root. miniStreamPieces relies on this check and uses the root entry
    // without testing for null.
    const char* root = entryAt(0);
    if (!root || quint8(root[Entry::Type]) != kRootEntry)
        return std::nullopt;
    // The root's children form a tree through their sibling links; each entry
    // is looked at once, so a damaged tree cannot loop.
    const qsizetype entryCount = m_directory.size() * (m_sectorSize / kEntrySize);
    QList<bool> seen(entryCount, false);
    QList<quint32> waiting{u32At(root + Entry::Child)};
    while (!waiting.isEmpty()) {
        const quint32 id = waiting.takeLast();
        // An id that passes is below the entry count, so entryAt cannot return null for it.
        if (id == kNoEntry || id >= quint32(entryCount) || seen[id])
            continue;
        seen[id] = true;
        const char* entry = entryAt(id);
        if (quint8(entry[Entry::Type]) == kStreamEntry && nameIs(entry, name))
            return id;
        waiting.append(u32At(entry + Entry::LeftSibling));
        waiting.append(u32At(entry + Entry::RightSibling));
    }
    return std::nullopt;
}

std::optional<QList<Piece>> CompoundFile::miniStreamPieces(quint32 first, quint64 size) const
{
    // Small streams lie in mini sectors inside the root entry's stream, chained
    // by the mini FAT, itself a stream of regular sectors.
    const char* root = entryAt(0);
    const quint64 miniStreamSize = qFromLittleEndian<quint32>(root + Entry::Size);
    // The container is the regular-sector chain that holds all mini sectors. The sector count as
    // limit is no real restriction, since a chain without repeats cannot be longer.
    const std::optional<QList<quint32>> container =
        chain(u32At(root + Entry::StartSector), m_sectorCount);
    const std::optional<QList<quint32>> miniFat =
        chain(u32At(m_file.data() + Header::FirstMiniFatSector), m_sectorCount);
    if (!container || !miniFat)
        return std::nullopt;
    const qsizetype miniPerSector = m_sectorSize / m_miniSectorSize;
    const qsizetype entriesPerSector = m_sectorSize / 4;
    const qsizetype needed = qsizetype((size + m_miniSectorSize - 1) / m_miniSectorSize);
    QList<Piece> pieces;
    pieces.reserve(needed);
    // One flag for each mini sector the container has room for. The size of this list serves below
    // as the upper bound for mini sector numbers.
    QList<bool> seen(container->size() * miniPerSector, false);
    quint64 left = size;
    // The loop ends when the size is covered, not at an end mark. An end mark met too early is far
    // beyond the mini stream's size and is refused like any other bad number.
    for (quint32 next = first; left > 0;) {
        const qsizetype mini = next;
        if (mini >= seen.size() || seen[mini] ||
            quint64(mini + 1) * quint64(m_miniSectorSize) > miniStreamSize ||
            mini / entriesPerSector >= miniFat->size())
            return std::nullopt;
        seen[mini] = true;
        const qsizetype length = qsizetype(std::min<quint64>(left, m_miniSectorSize));
        // A 512-byte sector holds eight mini sectors, so mini sector 13 lies in the container's
        // second sector, 5 * 64 = 320 bytes in.
        pieces.append({sectorOffset((*container)[mini / miniPerSector]) +
                           m_miniSectorSize * (mini % miniPerSector),
                       length});
        left -= quint64(length);
        next = u32At(m_file.data() + sectorOffset((*miniFat)[mini / entriesPerSector]) +
                     4 * (mini % entriesPerSector));
    }
    return pieces;
}

std::optional<QList<Piece>> CompoundFile::StreamPieces(QStringView name)
{
    const std::optional<quint32> id = findEntry(name);
    if (!id)
        return std::nullopt;
    const char* entry = entryAt(*id);
    const quint32 first = u32At(entry + Entry::StartSector);
    const quint64 size = m_wideSizes ? qFromLittleEndian<quint64>(entry + Entry::Size)
                                     : qFromLittleEndian<quint32>(entry + Entry::Size);
    // No stream can be larger than its file. Checking this first keeps the rounding up below from
    // overflowing and bounds the memory reserved for the pieces.
    if (size > quint64(m_file.size()))
        return std::nullopt;
    if (size < m_miniStreamCutoff)
        return miniStreamPieces(first, size);
    // Rounded up: 5000 bytes need ten 512-byte sectors, and the last piece is only 392 bytes long.
    const qsizetype needed = qsizetype((size + m_sectorSize - 1) / m_sectorSize);
    const std::optional<QList<quint32>> sectors = chain(first, needed);
    // chain also returns when the end mark comes early, so a chain too short for the stated size
    // is caught here.
    if (!sectors || sectors->size() != needed)
        return std::nullopt;
    QList<Piece> pieces;
    pieces.reserve(needed);
    quint64 left = size;
    for (const quint32 sector : *sectors) {
        const qsizetype length = qsizetype(std::min<quint64>(left, m_sectorSize));
        pieces.append({sectorOffset(sector), length});
        left -= quint64(length);
    }
    return pieces;
}

} // namespace

std::optional<XlsCompoundStream> XlsCompoundStream::Open(QByteArrayView file, QStringView name)
{
    CompoundFile compound(file);
    if (!compound.ReadHeader())
        return std::nullopt;
    const std::optional<QList<Piece>> pieces = compound.StreamPieces(name);
    if (!pieces)
        return std::nullopt;
    XlsCompoundStream stream;
    stream.m_file = file;
    // Sectors that follow each other in the file are read as one piece.
    for (const Piece& piece : *pieces) {
        // Pieces of 512 bytes at file offsets 1024 and 1536 become one run of 1024 bytes. A new
        // run takes the size so far as its stream offset, so m_size may grow only afterwards.
        if (!stream.m_runs.isEmpty() &&
            stream.m_runs.last().fileOffset + stream.m_runs.last().length == piece.fileOffset)
            stream.m_runs.last().length += piece.length;
        else
            stream.m_runs.append({stream.m_size, piece.fileOffset, piece.length});
        stream.m_size += piece.length;
    }
    return stream;
}

QByteArrayView XlsCompoundStream::PieceAt(qint64 offset) const
{
    if (offset < 0 || offset >= m_size)
        return {};
    // This finds the first run that starts after the offset, so the one before it holds the
    // offset. The first run starts at 0 and the offset is not negative, so there is always one
    // before. With runs starting at 0 and 1024, offset 1100 lies 76 bytes into the second.
    const auto after = std::upper_bound(
        m_runs.cbegin(), m_runs.cend(), offset,
        [](qint64 value, const Run& run) { return value < run.streamOffset; });
    const Run& run = *(after - 1);
    const qsizetype into = qsizetype(offset - run.streamOffset);
    // The view ends with its run, not with the stream; the bytes after it are found by asking
    // again at offset plus the view's size.
    return m_file.sliced(run.fileOffset + into, run.length - into);
}
