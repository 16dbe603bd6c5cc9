#pragma once

#include "exchange/XlsCompoundStream.h"
#include "exchange/XlsRecord.h"

#include <optional>

// Reads the records of a BIFF8 workbook stream one after the other, where
// they lie in the workbook file: a record within one piece of the stream is
// not copied, only one that spans pieces or has CONTINUE records.
class XlsRecordStream final
{
public:
    explicit XlsRecordStream(const XlsCompoundStream& stream);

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
    bool atEnd() const { return m_position >= m_stream.Size(); }

    const XlsCompoundStream& m_stream;
    QByteArrayView m_piece;  // the stream's bytes from m_position on, within one piece
    qint64 m_position = 0;
    std::optional<Header> m_next;
    quint32 m_offset = 0;
    bool m_damaged = false;
};
