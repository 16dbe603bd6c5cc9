#pragma once

#include "exchange/XlsRecord.h"

#include <QString>
#include <optional>

// Reads the fields of one record from its start on. A field that runs past
// the record's end gives nothing and marks the cursor failed.
class XlsRecordCursor final
{
public:
    explicit XlsRecordCursor(const XlsRecord& record) : m_record(record) {}

    std::optional<quint8> U8();
    std::optional<quint16> U16();
    std::optional<quint32> U32();
    std::optional<double> F64();
    bool Skip(qsizetype count);
    // A BIFF8 text whose character count takes lengthBytes (1 or 2) bytes,
    // with its formatting runs and phonetic data skipped.
    std::optional<QString> Text(int lengthBytes);

    qsizetype Left() const { return m_record.data.size() - m_position; }
    bool Failed() const { return m_failed; }

private:
    bool take(qsizetype count, const char*& bytes);
    qsizetype nextJoint() const;

    const XlsRecord& m_record;
    qsizetype m_position = 0;
    bool m_failed = false;
};
