#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>

// A ZIP package (the container of .xlsx and .ods workbooks) read through libgsf
// from bytes in memory. Its parts are inflated piece by piece and never beyond
// a limit, so that a small damaged or hostile file cannot fill the memory.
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

    bool IsOpen() const { return m_archive != nullptr; }

    // The part of a path such as "xl/worksheets/sheet1.xml", reading at most
    // maxBytes inflated bytes; nothing when the package holds no such part.
    std::unique_ptr<Part> OpenPart(const QString& path, qint64 maxBytes) const;

private:
    struct _GsfInput* m_source = nullptr;
    struct _GsfInfile* m_archive = nullptr;
};

class ZipPackage::Part final
{
public:
    enum class Failure
    {
        None,
        Damaged,  // the compressed data ends early or does not inflate
        TooLarge, // more than the limit
    };

    Part(struct _GsfInput* input, qint64 maxBytes);
    ~Part();
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // The next piece of inflated bytes; empty at the end of the part and when
    // reading failed (see failure()).
    QByteArray ReadPiece();
    Failure failure() const { return m_failure; }

private:
    struct _GsfInput* m_input;
    qint64 m_maxBytes;
    qint64 m_readBytes = 0;
    Failure m_failure = Failure::None;
};
