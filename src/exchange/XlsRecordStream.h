#pragma once

#include "exchange/XlsRecord.h"

#include <optional>

struct _GsfInput;

// Reads the records of a BIFF8 workbook stream one after the other. The
// stream is read a piece at a time, so memory follows the largest record
// (with its CONTINUE records), not the size of the workbook.
class XlsRecordStream final
{
public:
    explicit XlsRecordStream(_GsfInput* stream);

    // The next record, or nothing at the end of the stream or when the stream
    // ends inside a record (then Damaged() is true).
    std::optional<XlsRecord> Next();
    // Where the record that Next gave last starts in the stream.
    quint32 Offset() const { return m_offset; }
    // Goes on reading at the record that starts at offset.
    bool Seek(quint32 offset);
    bool Damaged() const { return m_damaged; }

private:
    struct Header
    {
        quint32 offset;
        quint16 type;
        quint16 length;
    };
    std::optional<Header> readHeader();
    bool readData(quint16 length, QByteArray& data);
    bool read(qsizetype count, char* bytes);
    bool fillChunk();
    bool atEnd() const;

    _GsfInput* m_stream;
    QByteArray m_chunk;          // the piece of the stream read last
    qint64 m_chunkOffset = 0;    // where it starts in the stream
    qsizetype m_chunkPosition = 0;
    std::optional<Header> m_next;
    quint32 m_offset = 0;
    bool m_damaged = false;
};
