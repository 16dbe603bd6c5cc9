// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

// Writes an ini document to a file piece by piece, in file order, without a
// copy of the whole text. A piece that the document's own bytes hold right
// after the one before it extends a run taken straight from those bytes, so a
// document read from a file as the program writes it and not changed since is
// one run, written without a look at its pieces' contents. Short runs and the
// pieces found nowhere in the bytes are gathered in a small buffer.
class IniPieceWriter final
{
public:
    IniPieceWriter(QIODevice& file, QByteArrayView documentBytes);

    void put(QByteArrayView piece)
    {
        // Most pieces are the run's next bytes themselves or a separator of a
        // byte or two that they hold: taken here without a call.
        const qsizetype size = piece.size();
        const char* const bytes = piece.data();
        if (bytes == m_runEnd ||
            (m_runEnd != nullptr && size <= 2 && size <= m_documentEnd - m_runEnd &&
             (size == 0 || m_runEnd[0] == bytes[0]) && (size < 2 || m_runEnd[1] == bytes[1]))) {
            m_runEnd += size;
            m_total += size;
            return;
        }
        putApart(piece);
    }
    // Writes what is still gathered; false when a write failed, after which
    // nothing more was written.
    bool finish();

    // Nothing reached the file at all (the file's error tells why), rather than
    // only part of the document (a full disk).
    bool refused() const { return m_refused; }
    qint64 written() const { return m_written; }
    qint64 total() const { return m_total; }

private:
    void putApart(QByteArrayView piece);
    void endRun();
    void gather(QByteArrayView bytes);
    void flushGathered();
    void write(QByteArrayView bytes);

    QIODevice& m_file;
    const char* m_documentBegin;
    const char* m_documentEnd;
    const char* m_runBegin = nullptr;
    const char* m_runEnd = nullptr;
    QByteArray m_gathered;
    qint64 m_written = 0;
    qint64 m_total = 0;
    bool m_failed = false;
    bool m_refused = false;
};
