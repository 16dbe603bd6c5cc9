// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/sheets/ZipWriter.h"

#include "exchange/sheets/ZipFormat.h"

#include <QtEndian>
#include <limits>
#include <optional>
#include <zlib.h>

namespace {

// Builds a ZIP package by appending to one byte array. AddPart deflates a part, writes its local
// header, name and data, and remembers an Entry; Finish then turns the remembered entries into the
// central directory behind the parts. PutCommonFields writes the run of fields that both kinds of
// header share, so the two cannot disagree.
constexpr quint16 kVersionNeeded = 20; // deflate
// Flag bit 11 of an entry: its name is encoded in UTF-8.
constexpr quint16 kUtf8Names = 0x0800;
// 1980-01-01 00:00 in MS-DOS form.
constexpr quint16 kDosTime = 0;
// Years since 1980, month and day, packed into 7, 4 and 5 bits.
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1;
// One below the largest 32-bit value, since that value itself says that the real number is in a
// ZIP64 record.
constexpr qint64 kLargestOffset = std::numeric_limits<quint32>::max() - 1;

// Appends a number in little-endian order. Callers name the type explicitly, because it decides
// how many bytes the field takes.
template <typename Value>
void Put(QByteArray& out, Value value)
{
    char bytes[sizeof(Value)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof bytes);
}

// Raw deflate of the whole input in one call, or nothing.
std::optional<QByteArray> Deflated(QByteArrayView input)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound gives the worst-case size, so one Z_FINISH call has room for the whole result;
    // the unused tail is cut off afterwards.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.truncate(out.size() - qsizetype(stream.avail_out));
    // Released before the status is looked at, so that the failing path frees zlib's state too.
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

} // namespace

// What the local header and the directory record both say of a part, from the
// version needed to the length of the extra field.
void ZipWriter::PutCommonFields(QByteArray& out, const Entry& entry)
{
    Put<quint16>(out, kVersionNeeded);
    Put<quint16>(out, kUtf8Names);
    Put<quint16>(out, ZipFormat::kDeflated);
    Put<quint16>(out, kDosTime);
    Put<quint16>(out, kDosDate);
    Put<quint32>(out, entry.crc);
    Put<quint32>(out, entry.compressedSize);
    Put<quint32>(out, entry.size);
    Put<quint16>(out, quint16(entry.name.size()));
    Put<quint16>(out, 0);
}

bool ZipWriter::AddPart(QByteArrayView name, QByteArrayView bytes)
{
    if (name.size() > std::numeric_limits<quint16>::max() || bytes.size() > kLargestOffset ||
        m_entries.size() >= std::numeric_limits<quint16>::max())
        return false;
    const std::optional<QByteArray> data = Deflated(bytes);
    // 30 is the local header's fixed length. This and the checks above come before the first
    // append, so a refused part leaves the package as it was.
    if (!data || m_bytes.size() + 30 + name.size() + data->size() > kLargestOffset)
        return false;
    // The last field is the array's size before the header is appended, which is where this part's
    // local header will start.
    const Entry entry{name.toByteArray(),
                      quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                                    uInt(bytes.size()))),
                      quint32(data->size()), quint32(bytes.size()), quint32(m_bytes.size())};
    Put<quint32>(m_bytes, ZipFormat::kLocalHeaderSignature);
    PutCommonFields(m_bytes, entry);
    m_bytes += entry.name;
    m_bytes += *data;
    m_entries.append(entry);
    return true;
}

QByteArray ZipWriter::Finish() const
{
    // Works on a copy, so m_bytes keeps holding only parts and more can be added after a call.
    QByteArray out = m_bytes;
    const auto directoryOffset = quint32(out.size());
    for (const Entry& entry : m_entries) {
        Put<quint32>(out, ZipFormat::kDirectoryRecordSignature);
        Put<quint16>(out, kVersionNeeded); // made by: MS-DOS attributes
        PutCommonFields(out, entry);
        Put<quint16>(out, 0); // comment
        Put<quint16>(out, 0); // disk
        Put<quint16>(out, 0); // internal attributes
        Put<quint32>(out, 0); // external attributes
        Put<quint32>(out, entry.localHeaderOffset);
        out += entry.name;
    }
    // A record takes 46 bytes plus its name. One part with a 5-byte name and 10 bytes of data
    // gives directory offset 45 and size 51.
    const auto directorySize = quint32(out.size()) - directoryOffset;
    Put<quint32>(out, ZipFormat::kDirectoryEndSignature);
    Put<quint16>(out, 0); // this disk
    Put<quint16>(out, 0); // the directory's disk
    Put<quint16>(out, quint16(m_entries.size()));
    Put<quint16>(out, quint16(m_entries.size()));
    Put<quint32>(out, directorySize);
    Put<quint32>(out, directoryOffset);
    Put<quint16>(out, 0); // comment
    return out;
}
