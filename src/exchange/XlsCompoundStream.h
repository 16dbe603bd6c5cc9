#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringView>
#include <optional>

// A stream of a compound file, the container of Excel 97-2003 workbooks, as
// the pieces of the file's bytes it lies in: nothing is copied. Every sector
// chain is followed at most as far as the file has sectors and every offset is
// checked against the file, so a damaged file gives no stream, never a read
// outside the bytes or a chain that goes round for ever.
class XlsCompoundStream final
{
public:
    // The stream named `name` in the root storage of the compound file `file`;
    // nothing when the bytes are no compound file, are damaged or hold no such
    // stream. The bytes must outlive the stream.
    static std::optional<XlsCompoundStream> Open(QByteArrayView file, QStringView name);

    qint64 Size() const { return m_size; }
    // The stream's bytes from offset on, as far as they lie together in the
    // file; empty at and after the end.
    QByteArrayView PieceAt(qint64 offset) const;

private:
    struct Run
    {
        qint64 streamOffset;
        qsizetype fileOffset;
        qsizetype length;
    };
    QByteArrayView m_file;
    QList<Run> m_runs;
    qint64 m_size = 0;
};
