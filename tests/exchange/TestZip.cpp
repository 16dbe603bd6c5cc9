// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestZip.h"

#include <QtEndian>
#include <zlib.h>

namespace TestZip {

namespace {

// Builds ZIP packages in memory, byte by byte, together with the XML parts of small workbooks. For
// each part a local header and its data are appended to the output and an Entry is kept; finished
// then writes the kept entries again as the central directory and closes with the end record.
// Package alters the last Entry before its header is written, so both places repeat the same false
// value. Bomb repeats one compressed chunk instead of compressing all its input.
struct Entry
{
    QByteArray name;
    quint16 method;
    quint32 crc;
    // Length of the data as it stands in the package; equal to size for stored parts.
    quint32 compressedSize;
    quint32 size;
    // Where the local header begins, so it must be taken from out.size() before the header is
    // appended.
    quint32 offset;
};

// ZIP numbers are little-endian whatever the host: 0x0102 is written as 02 01.
void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// What a local header and a central directory record both say of an entry, from
// the version needed to the length of the extra field.
void entryFields(QByteArray& out, const Entry& entry)
{
    put16(out, 20);
    put16(out, 0);
    put16(out, entry.method);
    put16(out, 0);
    // A DOS date packs the month above five bits of day: month 1 and day 1 give 0x21. Zero would
    // name no valid month or day.
    put16(out, 0x21);
    put32(out, entry.crc);
    put32(out, entry.compressedSize);
    put32(out, entry.size);
    put16(out, quint16(entry.name.size()));
    put16(out, 0);
}

// Takes 30 bytes plus the name. The caller must append the part's data directly after it, as a
// reader finds the data by this length.
void localHeader(QByteArray& out, const Entry& entry)
{
    put32(out, 0x04034b50);
    entryFields(out, entry);
    out += entry.name;
}

// Must come after the last part: the directory follows the data, and the end record follows the
// directory. out is taken by value, so the caller's bytes stay unchanged.
QByteArray finished(QByteArray out, const QList<Entry>& entries, Fault fault = Fault::None)
{
    const auto directoryOffset = quint32(out.size());
    for (const Entry& entry : entries) {
        put32(out, 0x02014b50);
        put16(out, 20);
        entryFields(out, entry);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, entry.offset);
        out += entry.name;
    }
    const auto directorySize = quint32(out.size()) - directoryOffset;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // These are the marker values that send a reader to ZIP64 records; none are written here.
    const bool zip64 = fault == Fault::Zip64;
    put16(out, zip64 ? 0xFFFF : quint16(entries.size()));
    put16(out, zip64 ? 0xFFFF : quint16(entries.size()));
    put32(out, directorySize);
    // Only 6 bytes follow this point, so the offset lies outside the file: at 1000 bytes it
    // becomes 5096 in a file of 1006.
    if (fault == Fault::DirectoryOutsideFile)
        put32(out, quint32(out.size()) + 0x1000);
    else
        put32(out, zip64 ? 0xFFFFFFFF : directoryOffset);
    put16(out, 0);
    return out;
}

quint32 crcOf(const QByteArray& bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// With the mimetype part of OdsParts first, the header takes 30 + 8 bytes and the data 46, so the
// next entry's offset is 84.
void storeParts(QByteArray& out, QList<Entry>& entries, const QList<Part>& parts)
{
    for (const auto& [name, bytes] : parts) {
        const Entry entry{name, 0, crcOf(bytes), quint32(bytes.size()), quint32(bytes.size()),
                          quint32(out.size())};
        localHeader(out, entry);
        out += bytes;
        entries.append(entry);
    }
}

// Raw deflate of input, flushed so that the compressor keeps no history.
QByteArray deflated(z_stream& stream, const QByteArray& input, int flush)
{
    // deflate is called once with no loop to drain it, so the buffer must hold all output; the 64
    // spare bytes leave room for what a flush adds.
    QByteArray out(int(deflateBound(&stream, uLong(input.size()))) + 64, Qt::Uninitialized);
    // zlib declares the input pointer non-const but only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, flush);
    // avail_out now counts the unused bytes at the end, which are cut off.
    out.truncate(out.size() - qsizetype(stream.avail_out));
    return out;
}

QByteArray deflatedWhole(const QByteArray& input)
{
    z_stream stream{};
    // Negative window bits give raw deflate without the zlib header and checksum, the form ZIP
    // entries hold.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const QByteArray out = deflated(stream, input, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

} // namespace

QByteArray Package(const QList<Part>& parts, Fault fault)
{
    QByteArray out;
    QList<Entry> entries;
    // Without parts there is no last one to alter; the result is the 22-byte end record, and only
    // the directory faults have an effect.
    if (parts.isEmpty())
        return finished(out, entries, fault);
    storeParts(out, entries, parts.first(parts.size() - 1));

    const auto& [name, bytes] = parts.last();
    QByteArray data = bytes;
    // Starts out correct; each fault below then changes just what it needs to.
    Entry entry{name, 0, crcOf(bytes), quint32(bytes.size()), quint32(bytes.size()),
                quint32(out.size())};
    switch (fault) {
    case Fault::Deflated:
    case Fault::CutDeflate:
        data = deflatedWhole(bytes);
        // Cut before compressedSize is taken, so the headers agree with the data and only the
        // deflate stream ends early.
        if (fault == Fault::CutDeflate)
            data.truncate(data.size() / 2);
        entry.method = 8;
        entry.compressedSize = quint32(data.size());
        break;
    case Fault::WrongCrc:
        // Flipping one bit guarantees a different checksum.
        entry.crc ^= 1;
        break;
    case Fault::SizeBeyondFile:
        // Both sizes stay equal, as a stored part requires. The package itself must be smaller
        // than 1 MiB for them to reach past its end.
        entry.compressedSize = entry.size = 1 << 20;
        break;
    case Fault::UnknownMethod:
        entry.method = 12;
        break;
    case Fault::None:
    // These two are produced in finished, and the last part stays intact.
    case Fault::DirectoryOutsideFile:
    case Fault::Zip64:
        break;
    }
    localHeader(out, entry);
    out += data;
    entries.append(entry);
    return finished(out, entries, fault);
}

QByteArray Bomb(const QList<Part>& parts, const QByteArray& bombName,
                const QByteArray& bombPrefix, quint32 inflatedBytes)
{
    QByteArray out;
    QList<Entry> entries;
    storeParts(out, entries, parts);

    // After a full flush the compressor starts afresh, so one deflated chunk of
    // letters can be repeated as often as needed.
    constexpr quint32 kChunk = 1 << 20;
    const QByteArray chunk(kChunk, 'A');
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    QByteArray data = deflated(stream, bombPrefix, Z_FULL_FLUSH);
    const QByteArray deflatedChunk = deflated(stream, chunk, Z_FULL_FLUSH);
    // Whole chunks only: 10,000,000 gives 9, thus 9,437,184 letters, and the entry's size counts
    // these.
    const quint32 chunks = inflatedBytes / kChunk;
    data.reserve(data.size() + qsizetype(chunks) * deflatedChunk.size() + 64);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bombPrefix.constData()),
                      uInt(bombPrefix.size()));
    const uLong chunkCrc = crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()), kChunk);
    for (quint32 at = 0; at < chunks; ++at) {
        data += deflatedChunk;
        // Joins the checksums of two adjacent pieces from their values and the second one's
        // length, so the inflated data never has to exist in memory.
        crc = crc32_combine(crc, chunkCrc, kChunk);
    }
    // The flushed pieces leave the stream open; this adds the final block, without which a reader
    // would find it cut off.
    data += deflated(stream, {}, Z_FINISH);
    deflateEnd(&stream);

    const Entry entry{bombName, 8, quint32(crc), quint32(data.size()),
                      quint32(bombPrefix.size()) + chunks * kChunk, quint32(out.size())};
    localHeader(out, entry);
    out += data;
    entries.append(entry);
    return finished(out, entries);
}

// An empty row comes first, so the cells stand in the second row. Their texts go into the XML
// unescaped: a plain & or < must be escaped by the caller.
QList<Part> OdsParts(const QList<QByteArray>& cells)
{
    QByteArray row = "<table:table-row/><table:table-row>";
    for (const QByteArray& cell : cells)
        row += "<table:table-cell office:value-type=\"string\"><text:p>" + cell +
               "</text:p></table:table-cell>";
    return OdsTableParts(row + "</table:table-row>");
}

QList<Part> OdsTableParts(const QByteArray& rowsXml)
{
    const QByteArray content =
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
        "<office:body><office:spreadsheet><table:table>" +
        rowsXml +
        "</table:table></office:spreadsheet></office:body></office:document-content>";
    // content.xml is last, so it is the part that a fault of Package strikes.
    return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
            {"content.xml", content}};
}

QList<Part> XlsxParts(const QByteArray& sheetXml, const QByteArray& sharedStringsXml,
                      const QByteArray& stylesXml)
{
    QList<Part> parts{
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
    };
    // Null leaves the sheet out while the relationship still names it; an empty but non-null array
    // adds an empty part. The two optional parts below are left out in both cases.
    if (!sheetXml.isNull())
        parts.append({"xl/worksheets/sheet1.xml", sheetXml});
    if (!sharedStringsXml.isEmpty())
        parts.append({"xl/sharedStrings.xml", sharedStringsXml});
    if (!stylesXml.isEmpty())
        parts.append({"xl/styles.xml", stylesXml});
    return parts;
}

} // namespace TestZip
