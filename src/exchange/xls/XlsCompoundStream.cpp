// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/xls/XlsCompoundStream.h"

#include "exchange/xls/XlsLittleEndian.h"

#include <algorithm>
#include <iterator>

namespace {

// Finds a named stream in a compound file (the OLE2 container of .xls workbooks) and gives access
// to its bytes where they lie, without joining them. CompoundFile first reads the header, the list
// of FAT sectors and the directory's chain, then looks the name up among the root's entries and
// lists the stream's sectors or mini sectors as pieces. Open merges neighbouring pieces into runs,
// and PieceAt finds the run that holds an offset. ReadHeader has to succeed before StreamPieces is
// called, since the look-ups rely on the sizes and tables it sets.
constexpr std::ptrdiff_t kCompoundHeaderSize = 512;
constexpr std::uint64_t kSignature = 0xE11AB1A1E011CFD0; // D0 CF 11 E0 A1 B1 1A E1
// The sector numbers that fit between offset 76 and the end of the 512-byte header: 436 / 4 = 109.
constexpr int kHeaderFatSectors = 109;
constexpr std::ptrdiff_t kEntrySize = 128;
constexpr std::ptrdiff_t kEntryNameSize = 64;

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

constexpr std::uint8_t kStreamEntry = 2;
constexpr std::uint8_t kRootEntry = 5;

namespace Header {
constexpr std::ptrdiff_t MajorVersion = 26;
constexpr std::ptrdiff_t SectorShift = 30;
constexpr std::ptrdiff_t MiniSectorShift = 32;
constexpr std::ptrdiff_t FatSectorCount = 44;
constexpr std::ptrdiff_t FirstDirectorySector = 48;
constexpr std::ptrdiff_t MiniStreamCutoff = 56;
constexpr std::ptrdiff_t FirstMiniFatSector = 60;
constexpr std::ptrdiff_t FirstDifatSector = 68;
constexpr std::ptrdiff_t DifatSectorCount = 72;
constexpr std::ptrdiff_t Difat = 76;
} // namespace Header

namespace Entry {
constexpr std::ptrdiff_t Type = 66;
constexpr std::ptrdiff_t LeftSibling = 68;
constexpr std::ptrdiff_t RightSibling = 72;
constexpr std::ptrdiff_t Child = 76;
constexpr std::ptrdiff_t StartSector = 116;
constexpr std::ptrdiff_t Size = 120;
} // namespace Entry

// Where a piece of a stream lies in the file.
struct Piece
{
    std::ptrdiff_t fileOffset;
    std::ptrdiff_t length;
};

std::uint32_t u32At(const char* bytes)
{
    return XlsLittleEndian::U32At(bytes);
}

// The sectors and tables of one compound file; every look-up is checked.
class CompoundFile final
{
public:
    explicit CompoundFile(std::string_view file) : m_file(file) {}

    bool ReadHeader();
    std::optional<std::vector<Piece>> StreamPieces(std::u16string_view name);

private:
    // The header takes up the place of one whole sector, hence the + 1: sector 0 starts at 512
    // with 512-byte sectors and at 4096 with 4096-byte ones. The caller must have checked the
    // number with isWholeSector.
    std::ptrdiff_t sectorOffset(std::uint32_t sector) const
    {
        return (std::ptrdiff_t(sector) + 1) * m_sectorSize;
    }
    bool isWholeSector(std::uint32_t sector) const { return sector < m_sectorCount; }
    std::optional<std::uint32_t> fatEntry(std::uint32_t sector) const;
    // The sectors of the chain from first on, at most limit of them.
    std::optional<std::vector<std::uint32_t>> chain(std::uint32_t first,
                                                    std::ptrdiff_t limit) const;
    bool readFatSectors();
    const char* entryAt(std::uint32_t entry) const;
    std::optional<std::uint32_t> findEntry(std::u16string_view name) const;
    bool nameIs(const char* entry, std::u16string_view name) const;
    std::optional<std::vector<Piece>> miniStreamPieces(std::uint32_t first,
                                                       std::uint64_t size) const;

    std::string_view m_file;
    std::ptrdiff_t m_sectorSize = 0;
    std::ptrdiff_t m_miniSectorSize = 0;
    std::uint32_t m_sectorCount = 0; // whole sectors in the file
    std::uint32_t m_miniStreamCutoff = 0;
    bool m_wideSizes = false;
    // Numbers of the sectors that hold the FAT, in table order; readFatSectors has checked that
    // each lies in the file.
    std::vector<std::uint32_t> m_fatSectors;
    // The directory's sectors in chain order, so that an entry's number divided by the entries per
    // sector is an index into this list.
    std::vector<std::uint32_t> m_directory;
};

// Fills the members in the order they depend on each other: the sector size gives the sector
// count, the count bounds the FAT's sectors, and the FAT is needed to follow the directory's
// chain.
bool CompoundFile::ReadHeader()
{
    if (std::ssize(m_file) < kCompoundHeaderSize || XlsLittleEndian::U64At(m_file.data()) != kSignature)
        return false;
    const char* header = m_file.data();
    const std::uint16_t majorVersion = XlsLittleEndian::U16At(header + Header::MajorVersion);
    const std::uint16_t sectorShift = XlsLittleEndian::U16At(header + Header::SectorShift);
    const std::uint16_t miniSectorShift = XlsLittleEndian::U16At(header + Header::MiniSectorShift);
    if (!((majorVersion == 3 && sectorShift == 9) || (majorVersion == 4 && sectorShift == 12)) ||
        miniSectorShift != 6)
        return false;
    m_sectorSize = std::ptrdiff_t(1) << sectorShift;
    m_miniSectorSize = std::ptrdiff_t(1) << miniSectorShift;
    // Version 3 files hold only the low half of a stream's size.
    m_wideSizes = majorVersion == 4;
    // The header's sector is not counted: 2048 bytes with 512-byte sectors hold 3. A cut last
    // sector is left out by the division. The upper bound keeps the end-of-chain and no-entry
    // markers from passing as sector numbers.
    m_sectorCount = std::uint32_t(std::clamp<std::ptrdiff_t>(
        (std::ssize(m_file) - m_sectorSize) / m_sectorSize, 0, kEndOfChain - 1));
    m_miniStreamCutoff = u32At(header + Header::MiniStreamCutoff);
    if (!readFatSectors())
        return false;
    std::optional<std::vector<std::uint32_t>> directory =
        chain(u32At(header + Header::FirstDirectorySector), m_sectorCount);
    if (!directory || directory->empty())
        return false;
    m_directory = std::move(*directory);
    return true;
}

bool CompoundFile::readFatSectors()
{
    const char* header = m_file.data();
    const std::uint32_t fatCount = u32At(header + Header::FatSectorCount);
    // A FAT cannot have more sectors than the file, and this also bounds the memory reserved
    // below.
    if (fatCount > m_sectorCount)
        return false;
    m_fatSectors.reserve(fatCount);
    for (int i = 0; i < kHeaderFatSectors && std::uint32_t(std::ssize(m_fatSectors)) < fatCount;
         ++i)
        m_fatSectors.push_back(u32At(header + Header::Difat + 4 * i));
    // The rest are listed in DIFAT sectors, each ending with the next one's number.
    std::uint32_t difatSector = u32At(header + Header::FirstDifatSector);
    const std::uint32_t difatCount = u32At(header + Header::DifatSectorCount);
    // The last four bytes link to the next DIFAT sector, which leaves 127 numbers in a 512-byte
    // sector. With 300 FAT sectors, 109 come from the header, 127 from the first DIFAT sector and
    // 64 from the second.
    const std::ptrdiff_t perDifatSector = m_sectorSize / 4 - 1;
    for (std::uint32_t read = 0; std::uint32_t(std::ssize(m_fatSectors)) < fatCount; ++read) {
        // The header's count also ends a list that links back to itself.
        if (read >= difatCount || !isWholeSector(difatSector))
            return false;
        const char* sector = m_file.data() + sectorOffset(difatSector);
        for (std::ptrdiff_t i = 0;
             i < perDifatSector && std::uint32_t(std::ssize(m_fatSectors)) < fatCount; ++i)
            m_fatSectors.push_back(u32At(sector + 4 * i));
        difatSector = u32At(sector + 4 * perDifatSector);
    }
    // Checked here once, so that fatEntry can read from these sectors without looking again.
    return std::all_of(m_fatSectors.cbegin(), m_fatSectors.cend(),
                       [this](std::uint32_t sector) { return isWholeSector(sector); });
}

// The number that follows a sector in its chain, or nothing when the FAT does not reach that far.
// With 128 entries per 512-byte sector, sector 300 is entry 44 of the FAT's third sector (index
// 2).
std::optional<std::uint32_t> CompoundFile::fatEntry(std::uint32_t sector) const
{
    const std::ptrdiff_t perSector = m_sectorSize / 4;
    const std::ptrdiff_t fatSector = std::ptrdiff_t(sector) / perSector;
    if (fatSector >= std::ssize(m_fatSectors))
        return std::nullopt;
    return u32At(m_file.data() + sectorOffset(m_fatSectors[fatSector]) +
                 4 * (std::ptrdiff_t(sector) % perSector));
}

std::optional<std::vector<std::uint32_t>> CompoundFile::chain(std::uint32_t first,
                                                              std::ptrdiff_t limit) const
{
    // A chain that comes back to a sector is damaged; one longer than its
    // stream needs is read as far as the stream goes.
    std::vector<std::uint32_t> sectors;
    std::vector<bool> seen(m_sectorCount, false);
    // The end marker is tested before the range, which it would fail. A first sector that is
    // already the marker gives an empty list, not a failure, and a chain ending before the limit
    // gives a shorter list; callers that need a length check it themselves.
    for (std::uint32_t sector = first; sector != kEndOfChain && std::ssize(sectors) < limit;) {
        if (!isWholeSector(sector) || seen[sector])
            return std::nullopt;
        seen[sector] = true;
        sectors.push_back(sector);
        const std::optional<std::uint32_t> next = fatEntry(sector);
        if (!next)
            return std::nullopt;
        sector = *next;
    }
    return sectors;
}

// A 512-byte sector holds 4 entries, so entry 5 lies 128 bytes into the directory's second sector.
// Null when the number is past the directory.
const char* CompoundFile::entryAt(std::uint32_t entry) const
{
    const std::ptrdiff_t perSector = m_sectorSize / kEntrySize;
    const std::ptrdiff_t sector = std::ptrdiff_t(entry) / perSector;
    if (sector >= std::ssize(m_directory))
        return nullptr;
    return m_file.data() + sectorOffset(m_directory[sector]) +
           kEntrySize * (std::ptrdiff_t(entry) % perSector);
}

bool CompoundFile::nameIs(const char* entry, std::u16string_view name) const
{
    // The name ends with a zero within its field, whatever its length field
    // claims.
    const std::ptrdiff_t fieldLength = kEntryNameSize / 2;
    // The field has 32 UTF-16 units and one goes to the closing zero, so a name has at most 31.
    if (std::ssize(name) >= fieldLength)
        return false;
    // Runs one step past the name to compare the closing zero as well; without it a longer name
    // that merely begins with this one would match.
    for (std::ptrdiff_t i = 0; i <= std::ssize(name); ++i) {
        const char16_t c = XlsLittleEndian::U16At(entry + 2 * i);
        if (c != (i < std::ssize(name) ? name[std::size_t(i)] : u'\0'))
            return false;
    }
    return true;
}

// Gives the number of a stream that lies directly under the root. Only sibling links are followed,
// so streams inside nested storages are not found. Both siblings are visited whatever the entry's
// name is, so the result does not depend on the tree being sorted properly.
std::optional<std::uint32_t> CompoundFile::findEntry(std::u16string_view name) const
{
    const char* root = entryAt(0);
    if (!root || std::uint8_t(root[Entry::Type]) != kRootEntry)
        return std::nullopt;
    // The root's children form a tree through their sibling links; each entry
    // is looked at once, so a damaged tree cannot loop.
    const std::ptrdiff_t entryCount = std::ssize(m_directory) * (m_sectorSize / kEntrySize);
    std::vector<bool> seen(entryCount, false);
    std::vector<std::uint32_t> waiting{u32At(root + Entry::Child)};
    while (!waiting.empty()) {
        const std::uint32_t id = waiting.back();
        waiting.pop_back();
        // The range check makes entryAt below certain to return an entry, which is why its result
        // is used without a null check.
        if (id == kNoEntry || id >= std::uint32_t(entryCount) || seen[id])
            continue;
        seen[id] = true;
        const char* entry = entryAt(id);
        if (std::uint8_t(entry[Entry::Type]) == kStreamEntry && nameIs(entry, name))
            return id;
        waiting.push_back(u32At(entry + Entry::LeftSibling));
        waiting.push_back(u32At(entry + Entry::RightSibling));
    }
    return std::nullopt;
}

// Follows a small stream through the mini FAT and gives one piece per mini sector. Called after
// findEntry has succeeded, which proves that the root entry exists.
std::optional<std::vector<Piece>> CompoundFile::miniStreamPieces(std::uint32_t first,
                                                                 std::uint64_t size) const
{
    // Small streams lie in mini sectors inside the root entry's stream, chained
    // by the mini FAT, itself a stream of regular sectors.
    const char* root = entryAt(0);
    const std::uint64_t miniStreamSize = XlsLittleEndian::U32At(root + Entry::Size);
    const std::optional<std::vector<std::uint32_t>> container =
        chain(u32At(root + Entry::StartSector), m_sectorCount);
    const std::optional<std::vector<std::uint32_t>> miniFat =
        chain(u32At(m_file.data() + Header::FirstMiniFatSector), m_sectorCount);
    if (!container || !miniFat)
        return std::nullopt;
    const std::ptrdiff_t miniPerSector = m_sectorSize / m_miniSectorSize;
    const std::ptrdiff_t entriesPerSector = m_sectorSize / 4;
    // Rounded up: 100 bytes need 2 mini sectors of 64, read as pieces of 64 and 36 bytes.
    const std::ptrdiff_t needed = std::ptrdiff_t((size + m_miniSectorSize - 1) / m_miniSectorSize);
    std::vector<Piece> pieces;
    pieces.reserve(needed);
    std::vector<bool> seen(std::ssize(*container) * miniPerSector, false);
    std::uint64_t left = size;
    for (std::uint32_t next = first; left > 0;) {
        // Widened to a signed 64-bit-capable index type before the arithmetic below, such as mini
        // + 1, is done on it.
        const std::ptrdiff_t mini = next;
        // A mini sector has to lie in the root's sectors, be new to this chain, fit within the
        // root stream's stated size and have a mini FAT entry. An end marker met while bytes are
        // still due fails here too, so a chain that is too short gives nothing.
        if (mini >= std::ssize(seen) || seen[mini] ||
            std::uint64_t(mini + 1) * std::uint64_t(m_miniSectorSize) > miniStreamSize ||
            mini / entriesPerSector >= std::ssize(*miniFat))
            return std::nullopt;
        seen[mini] = true;
        const std::ptrdiff_t length =
            std::ptrdiff_t(std::min<std::uint64_t>(left, m_miniSectorSize));
        // With 8 mini sectors of 64 bytes per 512-byte sector, mini sector 10 lies in the
        // container's second sector, 128 bytes in.
        pieces.push_back({sectorOffset((*container)[mini / miniPerSector]) +
                              m_miniSectorSize * (mini % miniPerSector),
                          length});
        left -= std::uint64_t(length);
        next = u32At(m_file.data() + sectorOffset((*miniFat)[mini / entriesPerSector]) +
                     4 * (mini % entriesPerSector));
    }
    return pieces;
}

// Lists where the stream's bytes lie, in stream order, with the last piece cut to the stated size.
// Nothing comes back when the name is not found or the chain cannot supply that size.
std::optional<std::vector<Piece>> CompoundFile::StreamPieces(std::u16string_view name)
{
    const std::optional<std::uint32_t> id = findEntry(name);
    if (!id)
        return std::nullopt;
    const char* entry = entryAt(*id);
    const std::uint32_t first = u32At(entry + Entry::StartSector);
    const std::uint64_t size = m_wideSizes ? XlsLittleEndian::U64At(entry + Entry::Size)
                                           : XlsLittleEndian::U32At(entry + Entry::Size);
    // No stream can be larger than its file. Refusing it here also keeps the rounding below from
    // overflowing and bounds what is reserved.
    if (size > std::uint64_t(std::ssize(m_file)))
        return std::nullopt;
    // The cutoff from the header decides which table the start sector refers to: the mini FAT
    // below it, the regular FAT from it on.
    if (size < m_miniStreamCutoff)
        return miniStreamPieces(first, size);
    const std::ptrdiff_t needed = std::ptrdiff_t((size + m_sectorSize - 1) / m_sectorSize);
    const std::optional<std::vector<std::uint32_t>> sectors = chain(first, needed);
    // chain stops at the needed count, so a different length means that it ended too early. For
    // 5000 bytes in 512-byte sectors, 10 are needed and the last gives 392 bytes.
    if (!sectors || std::ssize(*sectors) != needed)
        return std::nullopt;
    std::vector<Piece> pieces;
    pieces.reserve(needed);
    std::uint64_t left = size;
    for (const std::uint32_t sector : *sectors) {
        const std::ptrdiff_t length = std::ptrdiff_t(std::min<std::uint64_t>(left, m_sectorSize));
        pieces.push_back({sectorOffset(sector), length});
        left -= std::uint64_t(length);
    }
    return pieces;
}

} // namespace

std::optional<XlsCompoundStream> XlsCompoundStream::Open(std::string_view file,
                                                         std::u16string_view name)
{
    CompoundFile compound(file);
    if (!compound.ReadHeader())
        return std::nullopt;
    const std::optional<std::vector<Piece>> pieces = compound.StreamPieces(name);
    if (!pieces)
        return std::nullopt;
    XlsCompoundStream stream;
    stream.m_file = file;
    // Sectors that follow each other in the file are read as one piece.
    for (const Piece& piece : *pieces) {
        // Sectors 5, 6 and 9 of 512 bytes start at 3072, 3584 and 5120. They become two runs: 1024
        // bytes from 3072 at stream offset 0, and 512 bytes from 5120 at stream offset 1024.
        if (!stream.m_runs.empty() &&
            stream.m_runs.back().fileOffset + stream.m_runs.back().length == piece.fileOffset)
            stream.m_runs.back().length += piece.length;
        else
            stream.m_runs.push_back({stream.m_size, piece.fileOffset, piece.length});
        // Added after the run is stored, because until then m_size is the stream offset at which
        // this piece begins.
        stream.m_size += piece.length;
    }
    return stream;
}

// Gives the bytes from offset to the end of its run, which may be less than the rest of the
// stream; a caller goes on by asking again at offset plus the length it got. Empty outside the
// stream. The result is a view, so the file's bytes must outlive it.
std::string_view XlsCompoundStream::PieceAt(std::int64_t offset) const
{
    if (offset < 0 || offset >= m_size)
        return {};
    // Finds the first run that starts after offset, so the one before it holds offset. There is
    // one before it, since the first run starts at 0 and offset is not negative.
    const auto after = std::upper_bound(
        m_runs.cbegin(), m_runs.cend(), offset,
        [](std::int64_t value, const Run& run) { return value < run.streamOffset; });
    const Run& run = *(after - 1);
    const std::ptrdiff_t into = std::ptrdiff_t(offset - run.streamOffset);
    // In a run of 512 bytes from file offset 5120 at stream offset 1024, offset 1100 is 76 bytes
    // in and gives the 436 bytes from 5196.
    return m_file.substr(std::size_t(run.fileOffset + into), std::size_t(run.length - into));
}
