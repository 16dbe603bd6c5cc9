// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/ZipPackage.h"

#include "exchange/sheets/ZipFormat.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

constexpr qint64 kPieceBytes = 64 * 1024;

constexpr qint64 kLocalHeaderBytes = 30;
constexpr qint64 kDirectoryRecordBytes = 46;
constexpr qint64 kDirectoryEndBytes = 22;
constexpr qint64 kLongestComment = 0xFFFF;
// A field at its largest says that the real value is in a ZIP64 record.
constexpr quint32 kZip64Marker = 0xFFFFFFFF;
constexpr quint16 kZip64Count = 0xFFFF;

constexpr quint16 kEncryptedFlag = 0x0001;

quint16 Read16(QByteArrayView bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 Read32(QByteArrayView bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

// The names of a path between "/", empty ones left out, joined by "/".
QByteArray NormalPath(QByteArrayView path)
{
    QByteArray normal;
    normal.reserve(path.size());
    for (qsizetype at = 0; at < path.size();) {
        qsizetype next = path.indexOf('/', at);
        if (next < 0)
            next = path.size();
        if (next > at) {
            if (!normal.isEmpty())
                normal += '/';
            normal += path.sliced(at, next - at);
        }
        at = next + 1;
    }
    return normal;
}

} // namespace

ZipPackage::ZipPackage(QByteArrayView bytes) : m_bytes(bytes), m_open(ReadDirectory())
{
}

ZipPackage::~ZipPackage() = default;

bool ZipPackage::ReadDirectory()
{
    const qint64 size = m_bytes.size();
    // The end record is the last thing in the file but for its comment.
    qint64 end = -1;
    const qint64 lowest = std::max<qint64>(0, size - kDirectoryEndBytes - kLongestComment);
    for (qint64 at = size - kDirectoryEndBytes; at >= lowest; --at) {
        if (Read32(m_bytes, at) == ZipFormat::kDirectoryEndSignature &&
            at + kDirectoryEndBytes + Read16(m_bytes, at + 20) <= size) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return false;
    const quint16 disk = Read16(m_bytes, end + 4);
    const quint16 directoryDisk = Read16(m_bytes, end + 6);
    const quint16 entriesOnDisk = Read16(m_bytes, end + 8);
    const quint16 entries = Read16(m_bytes, end + 10);
    const quint32 directorySize = Read32(m_bytes, end + 12);
    const quint32 directoryOffset = Read32(m_bytes, end + 16);
    // Packages split over disks and ZIP64 packages are not workbooks of a price list.
    if (disk != 0 || directoryDisk != 0 || entriesOnDisk != entries || entries == kZip64Count ||
        directorySize == kZip64Marker || directoryOffset == kZip64Marker)
        return false;
    const qint64 directoryEnd = qint64(directoryOffset) + directorySize;
    if (directoryEnd > end)
        return false;

    m_entries.reserve(entries);
    qint64 at = directoryOffset;
    for (quint16 index = 0; index < entries; ++index) {
        if (at + kDirectoryRecordBytes > directoryEnd ||
            Read32(m_bytes, at) != ZipFormat::kDirectoryRecordSignature)
            return false;
        const quint16 nameBytes = Read16(m_bytes, at + 28);
        const qint64 next = at + kDirectoryRecordBytes + nameBytes + Read16(m_bytes, at + 30) +
                            Read16(m_bytes, at + 32);
        if (next > directoryEnd)
            return false;
        const QByteArrayView name = m_bytes.sliced(at + kDirectoryRecordBytes, nameBytes);
        Entry entry;
        entry.path = NormalPath(name);
        entry.folder = name.isEmpty() || name.endsWith('/');
        entry.flags = Read16(m_bytes, at + 8);
        entry.method = Read16(m_bytes, at + 10);
        entry.crc = Read32(m_bytes, at + 16);
        entry.compressedSize = Read32(m_bytes, at + 20);
        entry.size = Read32(m_bytes, at + 24);
        entry.localHeaderOffset = Read32(m_bytes, at + 42);
        m_entries.push_back(std::move(entry));
        at = next;
    }
    return true;
}

std::unique_ptr<ZipPackage::Part> ZipPackage::OpenPart(const QString& path, qint64 maxBytes) const
{
    if (!m_open)
        return nullptr;
    const QByteArray wanted = NormalPath(path.toUtf8());
    if (wanted.isEmpty())
        return nullptr;
    const Entry* found = nullptr;
    for (const Entry& entry : m_entries) {
        // A folder of the package is no part, whether it has an entry of its
        // own or only shows in the paths of others.
        if (entry.path.size() > wanted.size() && entry.path.startsWith(wanted) &&
            entry.path.at(wanted.size()) == '/')
            return nullptr;
        if (entry.path == wanted) {
            if (entry.folder)
                return nullptr;
            if (!found)
                found = &entry;
        }
    }
    if (!found)
        return nullptr;

    std::optional<QByteArrayView> data;
    const qint64 header = found->localHeaderOffset;
    if (header + kLocalHeaderBytes <= m_bytes.size() &&
        Read32(m_bytes, header) == ZipFormat::kLocalHeaderSignature) {
        const qint64 start = header + kLocalHeaderBytes + Read16(m_bytes, header + 26) +
                             Read16(m_bytes, header + 28);
        if (start + found->compressedSize <= m_bytes.size())
            data = m_bytes.sliced(start, found->compressedSize);
    }
    return std::unique_ptr<Part>(new Part(data, *found, maxBytes));
}

struct ZipPackage::Part::Inflater
{
    z_stream stream{};

    explicit Inflater(QByteArrayView data)
    {
        // The data was checked to lie in the bytes; zlib only reads it.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = uInt(data.size());
    }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

ZipPackage::Part::Part(std::optional<QByteArrayView> data, const Entry& entry, qint64 maxBytes)
    : m_data(data.value_or(QByteArrayView())),
      m_method(entry.method),
      m_crc(entry.crc),
      m_size(entry.size),
      m_maxBytes(maxBytes)
{
    const bool zip64 = entry.compressedSize == kZip64Marker || entry.size == kZip64Marker ||
                       entry.localHeaderOffset == kZip64Marker;
    const bool readable = data && !zip64 && (entry.flags & kEncryptedFlag) == 0 &&
                          ((m_method == ZipFormat::kStored && entry.compressedSize == entry.size) ||
                           m_method == ZipFormat::kDeflated);
    if (!readable) {
        m_failure = Failure::Damaged;
        return;
    }
    if (m_method == ZipFormat::kDeflated) {
        m_inflater = std::make_unique<Inflater>(m_data);
        // Raw deflate: the package keeps no zlib header.
        if (inflateInit2(&m_inflater->stream, -MAX_WBITS) != Z_OK) {
            m_inflater.reset();
            m_failure = Failure::Damaged;
        }
    }
}

ZipPackage::Part::~Part() = default;

QByteArray ZipPackage::Part::ReadPiece()
{
    if (m_failure != Failure::None)
        return {};
    if (m_readBytes == m_size) {
        // Only an empty part gets here unchecked.
        if (!m_finished && !Finish())
            m_failure = Failure::Damaged;
        return {};
    }
    if (m_readBytes >= m_maxBytes) {
        m_failure = Failure::TooLarge;
        return {};
    }
    const qint64 size = std::min({kPieceBytes, m_size - m_readBytes, m_maxBytes - m_readBytes});
    QByteArray piece(size, Qt::Uninitialized);
    if (!Produce(piece.data(), size)) {
        m_failure = Failure::Damaged;
        return {};
    }
    m_runningCrc = quint32(crc32(m_runningCrc, reinterpret_cast<const Bytef*>(piece.constData()),
                                 uInt(size)));
    m_readBytes += size;
    // The last piece is given only once the whole part has passed its check,
    // so that a reader never takes damaged bytes for a complete part.
    if (m_readBytes == m_size && !Finish()) {
        m_failure = Failure::Damaged;
        return {};
    }
    return piece;
}

bool ZipPackage::Part::Produce(char* out, qint64 size)
{
    if (m_method == ZipFormat::kStored) {
        std::memcpy(out, m_data.data() + m_readBytes, std::size_t(size));
        return true;
    }
    z_stream& stream = m_inflater->stream;
    stream.next_out = reinterpret_cast<Bytef*>(out);
    stream.avail_out = uInt(size);
    while (stream.avail_out > 0) {
        const int status = inflate(&stream, Z_NO_FLUSH);
        // The stream's end before the size the directory gives is damage as well.
        if (status == Z_STREAM_END)
            return stream.avail_out == 0;
        if (status != Z_OK)
            return false;
    }
    return true;
}

bool ZipPackage::Part::Finish()
{
    m_finished = true;
    if (m_method == ZipFormat::kDeflated) {
        // The stream must end right here: one more byte would be more than
        // the directory says.
        z_stream& stream = m_inflater->stream;
        Bytef extra = 0;
        int status = Z_OK;
        do {
            stream.next_out = &extra;
            stream.avail_out = 1;
            status = inflate(&stream, Z_NO_FLUSH);
        } while (status == Z_OK && stream.avail_out == 1);
        if (status != Z_STREAM_END || stream.avail_out != 1)
            return false;
    }
    return m_runningCrc == m_crc;
}
