// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/IniPieceWriter.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A run at least this long is worth a write of its own; a shorter one is
// gathered with its neighbours.
constexpr qsizetype kOwnWrite = 4096;
constexpr qsizetype kGatheredSize = 64 * 1024;
constexpr qsizetype kPassedThrough = 16 * 1024;

// Most pieces compared are separators of a byte or two, not worth a call.
bool sameBytes(const char* left, const char* right, qsizetype size)
{
    if (size > 8)
        return std::memcmp(left, right, size_t(size)) == 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (left[i] != right[i])
            return false;
    }
    return true;
}

} // namespace

IniPieceWriter::IniPieceWriter(QIODevice& file, QByteArrayView documentBytes)
    : m_file(file),
      m_documentBegin(documentBytes.data()),
      m_documentEnd(documentBytes.data() + documentBytes.size())
{
}

void IniPieceWriter::putApart(QByteArrayView piece)
{
    m_total += piece.size();
    // The document's bytes after the run may read as the piece although the
    // piece is kept elsewhere (a value written again): the output is the same.
    if (m_runEnd != nullptr && piece.size() <= m_documentEnd - m_runEnd &&
        sameBytes(m_runEnd, piece.data(), piece.size())) {
        m_runEnd += piece.size();
        return;
    }
    endRun();
    const auto at = quintptr(piece.data());
    if (at >= quintptr(m_documentBegin) && at < quintptr(m_documentEnd)) {
        m_runBegin = piece.data();
        m_runEnd = piece.data() + piece.size();
        // What was gathered last may stand right before the piece too (the
        // bracket before the first section's name): the run takes it in.
        const qsizetype before = m_runBegin - m_documentBegin;
        const qsizetype gathered = m_gathered.size();
        if (gathered > 0 && gathered <= before &&
            sameBytes(m_runBegin - gathered, m_gathered.constData(), gathered)) {
            m_runBegin -= gathered;
            m_gathered.resize(0);
        }
        return;
    }
    gather(piece);
}

bool IniPieceWriter::finish()
{
    endRun();
    flushGathered();
    return !m_failed;
}

void IniPieceWriter::endRun()
{
    const QByteArrayView run(m_runBegin, m_runEnd - m_runBegin);
    m_runBegin = m_runEnd = nullptr;
    if (run.size() < kOwnWrite) {
        gather(run);
        return;
    }
    flushGathered();
    write(run);
}

void IniPieceWriter::gather(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_gathered.size() + bytes.size() > kGatheredSize)
        flushGathered();
    if (m_gathered.capacity() == 0)
        m_gathered.reserve(kGatheredSize);
    m_gathered.append(bytes);
}

void IniPieceWriter::flushGathered()
{
    write(m_gathered);
    m_gathered.resize(0);
}

// A long run goes through a small buffer on the stack that the system has
// seen before: handing it the document's own pages costs the system a first
// look at each of them, which takes longer than this process's copy.
void IniPieceWriter::write(QByteArrayView bytes)
{
    std::array<char, kPassedThrough> passed;
    while (!m_failed && !bytes.isEmpty()) {
        const QByteArrayView part = bytes.first(std::min(bytes.size(), kPassedThrough));
        std::memcpy(passed.data(), part.data(), size_t(part.size()));
        const qint64 written = m_file.write(passed.data(), part.size());
        if (written > 0)
            m_written += written;
        m_failed = written != part.size();
        m_refused = m_failed && m_written == 0;
        bytes = bytes.sliced(part.size());
    }
}
