// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A ZIP package (the container of .xlsx and .ods workbooks) read from bytes in
// memory. Every offset and size is checked against the bytes, and parts are
// inflated piece by piece and never beyond a limit, so that a small damaged or
// hostile file cannot fill the memory.
class ZipPackage final
{
public:
    // The inflated bytes of one part, read in pieces.
    class Part;

    // The bytes must stay unchanged while the package lives.
    explicit ZipPackage(QByteArrayView bytes);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool IsOpen() const { return m_open; }

    // The part of a path such as "xl/worksheets/sheet1.xml", reading at most
    // maxBytes inflated bytes; nothing when the package holds no such part.
    std::unique_ptr<Part> OpenPart(const QString& path, qint64 maxBytes) const;

private:
    // What the central directory says of one entry.
    struct Entry
    {
        QByteArray path; // the names between "/", empty ones left out
        bool folder = false;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 localHeaderOffset = 0;
    };

    bool ReadDirectory();

    QByteArrayView m_bytes;
    std::vector<Entry> m_entries;
    bool m_open = false;
};

class ZipPackage::Part final
{
public:
    enum class Failure
    {
        None,
        Damaged,  // the compressed data ends early, does not inflate or fails its check
        TooLarge, // more than the limit
    };

    ~Part();
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // The next piece of inflated bytes; empty at the end of the part and when
    // reading failed (see failure()).
    QByteArray ReadPiece();
    Failure failure() const { return m_failure; }

private:
    friend class ZipPackage;
    struct Inflater;

    // Without data (its local header is damaged or it lies beyond the bytes)
    // the part is damaged from the start.
    Part(std::optional<QByteArrayView> data, const Entry& entry, qint64 maxBytes);
    bool Produce(char* out, qint64 size);
    bool Finish();

    QByteArrayView m_data;
    quint16 m_method;
    quint32 m_crc;
    qint64 m_size;
    qint64 m_maxBytes;
    qint64 m_readBytes = 0;
    bool m_finished = false;
    quint32 m_runningCrc = 0;
    std::unique_ptr<Inflater> m_inflater;
    Failure m_failure = Failure::None;
};
