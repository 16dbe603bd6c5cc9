// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TmyIniFile.h"

#include "common/FileSpace.h"
#include "common/IniPieceWriter.h"
#include "common/MemoryPages.h"
#include "common/OwnerOnlyFile.h"
#include "common/Windows1251.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr char kMarker = '\x7F';

// A name or value as bytes, built on the stack for the usual short texts.
using EncodedText = QVarLengthArray<char, 256>;

std::array<quint8, 256> upperCaseTable()
{
    std::array<quint8, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = quint8(Windows1251::toUpper(char(byte)));
    return table;
}

const std::array<quint8, 256> kUpper = upperCaseTable();

bool foldedEqual(QByteArrayView left, QByteArrayView right)
{
    if (left.size() != right.size())
        return false;
    // From the end: names of one length mostly differ in their last characters
    // ("ТОВАР_#1", "ТОВАР_#2").
    for (qsizetype i = left.size(); i-- > 0;) {
        if (left[i] != right[i] && kUpper[quint8(left[i])] != kUpper[quint8(right[i])])
            return false;
    }
    return true;
}

// The upper-cased bytes taken eight at a time, then a final mix so that names
// that differ only in their last digits ("ТОВАР_#1", "ТОВАР_#2") spread over the table.
quint64 foldedHash(QByteArrayView name)
{
    const auto* bytes = reinterpret_cast<const quint8*>(name.data());
    qsizetype left = name.size();
    quint64 hash = 0x9E3779B97F4A7C15ULL ^ quint64(left);
    while (left > 0) {
        quint64 word = 0;
        const int count = left >= 8 ? 8 : int(left);
        for (int i = 0; i < count; ++i)
            word |= quint64(kUpper[bytes[i]]) << (8 * i);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ULL;
        hash ^= hash >> 31;
        bytes += count;
        left -= count;
    }
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    return hash;
}

// Blanks are the space and the control characters below it; DEL and the
// non-breaking space belong to the value.
QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && quint8(text[begin]) <= ' ')
        ++begin;
    while (end > begin && quint8(text[end - 1]) <= ' ')
        --end;
    return text.sliced(begin, end - begin);
}

bool isLineBreak(char byte)
{
    return byte == '\r' || byte == '\n';
}

// A line break inside a name or a value would split it into lines of their own
// (even a new section) when the file is read again: it is written as a blank.
// A character beyond U+FFFF (two UTF-16 units) is one character, so one '?'.
template <qsizetype Prealloc>
void encode(QStringView text, QVarLengthArray<char, Prealloc>& bytes, bool singleLine)
{
    bytes.resize(text.size());
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    char* out = bytes.data();
    while (in != end) {
        const char16_t character = *in++;
        // ASCII and the Cyrillic alphabet, nearly every character, without a call.
        if (character < 0x80) {
            *out++ = singleLine && isLineBreak(char(character)) ? ' ' : char(character);
        } else if (character >= 0x410 && character <= 0x44F) {
            *out++ = char(0xC0 + (character - 0x410));
        } else {
            if (QChar::isHighSurrogate(character) && in != end && QChar::isLowSurrogate(*in))
                ++in;
            *out++ = Windows1251::encode(QChar(character));
        }
    }
    bytes.resize(out - bytes.data());
}

std::array<char16_t, 256> decodeTable()
{
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = Windows1251::decode(char(byte)).unicode();
    return table;
}

const std::array<char16_t, 256> kCharacters = decodeTable();

// The bytes as text in text: a text that already reads so is left alone.
void decodeInto(QByteArrayView bytes, QString& text)
{
    const auto* in = reinterpret_cast<const quint8*>(bytes.data());
    const qsizetype size = bytes.size();
    if (text.size() == size) {
        const auto* current = reinterpret_cast<const char16_t*>(text.constData());
        qsizetype i = 0;
        while (i < size && current[i] == kCharacters[in[i]])
            ++i;
        if (i == size)
            return;
    }
    text = QString(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    // ASCII and the alphabet (0xC0 up) by arithmetic, which the compiler does
    // many bytes at a time; then the few other characters by the table.
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char16_t(in[i] < 0x80 ? in[i] : in[i] + (0x410 - 0xC0));
    for (qsizetype i = 0; i < size; ++i) {
        if (in[i] >= 0x80 && in[i] < 0xC0)
            out[i] = kCharacters[in[i]];
    }
}

// A value kept between two DEL markers, without them; a value without them as
// it stands.
QByteArrayView unmarked(QByteArrayView value)
{
    if (value.size() >= 2 && value.front() == kMarker && value.back() == kMarker)
        return value.sliced(1, value.size() - 2);
    return value;
}

// A file saved by a text editor as Unicode starts with a byte-order mark; it is
// read as such and kept in Windows-1251 like every other file.
QByteArray codePageBytes(QByteArray bytes)
{
    if (const auto unicode = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*unicode);
        return Windows1251::encode(QString(decoder(bytes)));
    }
    return bytes;
}

// Bytes taken eight at a time as one little-endian word.
constexpr quint64 kOnes = 0x0101010101010101ULL;
constexpr quint64 kHighBits = 0x8080808080808080ULL;

// A word with the high bit set in the first byte of word that is zero, and
// perhaps in later bytes; none when no byte is zero.
constexpr quint64 firstZeroByte(quint64 word)
{
    return (word - kOnes) & ~word & kHighBits;
}

// The first CR, LF or '=' at or after at, or end.
const char* nextLineMark(const char* at, const char* const end)
{
    for (; end - at >= 8; at += 8) {
        const auto word = qFromLittleEndian<quint64>(at);
        const quint64 found = firstZeroByte(word ^ ('\r' * kOnes)) |
                              firstZeroByte(word ^ ('\n' * kOnes)) |
                              firstZeroByte(word ^ ('=' * kOnes));
        // The lowest mark is the first such byte; marks above it may be false.
        if (found != 0)
            return at + qCountTrailingZeroBits(found) / 8;
    }
    while (at != end && *at != '\r' && *at != '\n' && *at != '=')
        ++at;
    return at;
}

// A section with more keys than this is hashed; a shorter one is searched key by
// key, which costs less than a hash and takes no memory.
constexpr quint32 kScannedKeys = 8;

// A whole file is read through a buffer of this size on the stack.
constexpr qint64 kReadChunk = 16 * 1024;

// The file is read in blocks when only some of its sections are kept.
constexpr qint64 kBlockSize = 1 << 20;

// The lines of a text that end in lineEnd, and how many of them a '[' follows:
// room enough for the entries and the sections of a file as the program writes
// it. A section name with blanks before it finds its room when it comes.
struct LineCount
{
    qsizetype lines = 0;
    qsizetype sections = 0;
};

LineCount countLines(QByteArrayView text, char lineEnd)
{
    LineCount count;
    if (text.isEmpty())
        return count;
    const char* const end = text.data() + text.size();
    if (text.front() == '[')
        ++count.sections;
    for (const char* at = text.data();
         (at = static_cast<const char*>(std::memchr(at, lineEnd, size_t(end - at)))) != nullptr;) {
        ++count.lines;
        if (++at != end && *at == '[')
            ++count.sections;
    }
    return count;
}

quint32 capacityFor(quint64 count)
{
    quint32 capacity = 16;
    while (capacity < count * 2)
        capacity *= 2;
    return capacity;
}

} // namespace

TmyIniFile::TmyIniFile(QString fileName) : m_fileName(std::move(fileName))
{
    QFile file(m_fileName);
    if (!openFile(file))
        return;
    // Into a buffer of the file's size, through a small one that stays mapped
    // and cached: each new page of the document is touched once, by the copy,
    // where reading into it straight has the system touch it before the parse
    // does. A file that grew meanwhile is read on to its end.
    const qint64 size = file.size();
    QByteArray bytes(size, Qt::Uninitialized);
    MemoryPages::MakePresent(bytes.constData(), size_t(size));
    std::array<char, kReadChunk> chunk;
    qint64 read = 0;
    while (read < size) {
        const qint64 got = file.read(chunk.data(), std::min<qint64>(kReadChunk, size - read));
        if (got <= 0)
            break;
        std::memcpy(bytes.data() + read, chunk.data(), size_t(got));
        read += got;
    }
    bytes.truncate(read);
    if (read == size && file.error() == QFileDevice::NoError)
        bytes += file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_readable = false;
        m_errorString = file.errorString();
        return;
    }
    parse(std::move(bytes));
}

TmyIniFile::TmyIniFile(QString fileName, const QStringList& onlySections)
    : m_fileName(std::move(fileName)), m_partial(true)
{
    QFile file(m_fileName);
    if (openFile(file))
        readNamedSections(file, onlySections);
}

// False when there is nothing to read: a missing file, which reads as empty, or
// one that cannot be read.
bool TmyIniFile::openFile(QFile& file)
{
    if (!file.exists())
        return false;
    // A folder, or a file this user may not read.
    // Unbuffered: the file is read in blocks of this class's own size, with no
    // copy in between.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_readable = false;
        m_errorString = file.errorString();
        return false;
    }
    if (file.size() >= qint64(kNone)) {
        m_readable = false;
        m_errorString = QStringLiteral("%1: the file is too large").arg(m_fileName);
        return false;
    }
    return true;
}

// The file passes through a block-sized buffer: only the lines of the named
// sections are copied into the document.
void TmyIniFile::readNamedSections(QFile& file, const QStringList& onlySections)
{
    QList<QByteArray> only;
    EncodedText name;
    for (const QString& section : onlySections) {
        encode(section, name, false);
        only.append(QByteArray(name.data(), name.size()));
    }
    quint32 current = kNone;
    QByteArray block;
    bool firstBlock = true;
    for (;;) {
        const qsizetype carried = block.size(); // the start of a line read before
        block.resize(carried + kBlockSize);
        const qint64 read = file.read(block.data() + carried, kBlockSize);
        if (read < 0) {
            clear();
            m_readable = false;
            m_errorString = file.errorString();
            return;
        }
        block.resize(carried + read);
        if (firstBlock && QStringConverter::encodingForData(block)) {
            // A Unicode file is converted whole, as the whole document would be.
            block += file.readAll();
            if (file.error() != QFileDevice::NoError) {
                m_readable = false;
                m_errorString = file.errorString();
                return;
            }
            parseLines(codePageBytes(std::move(block)), current, &only);
            return;
        }
        firstBlock = false;
        if (read == 0) {
            parseLines(block, current, &only);
            return;
        }
        // The lines that end in this block; the rest waits for the next one.
        qsizetype end = block.size();
        while (end > carried && block[end - 1] != '\n' && block[end - 1] != '\r')
            --end;
        if (end == carried)
            continue;
        parseLines(QByteArrayView(block).first(end), current, &only);
        block.remove(0, end);
    }
}

QString TmyIniFile::ReadString(const QString& section, const QString& key,
                               const QString& defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    return entry ? textOf(entry->value) : defaultValue;
}

void TmyIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    EncodedText name;
    encode(section, name, true);
    const quint32 target = sectionForWriting(QByteArrayView(name.data(), name.size()));
    encode(key, name, true);
    EncodedText text;
    encode(value, text, true);
    writeValue(target, QByteArrayView(name.data(), name.size()),
               QByteArrayView(text.data(), text.size()));
}

QString TmyIniFile::ReadMarkedString(const QString& section, const QString& key,
                                     const QString& defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    return entry ? Windows1251::decode(unmarked(bytesOf(entry->value))) : defaultValue;
}

void TmyIniFile::WriteMarkedString(const QString& section, const QString& key, const QString& value)
{
    EncodedText name;
    encode(section, name, true);
    const quint32 target = sectionForWriting(QByteArrayView(name.data(), name.size()));
    encode(key, name, true);
    writeMarkedValue(target, QByteArrayView(name.data(), name.size()), value);
}

// Kept as it is written, on one line; a name with a line break is told apart
// for reading, as no name in a document has one.
TmyIniFile::Name::Name(QStringView name)
{
    encode(name, m_bytes, false);
    const auto lineBreak = std::find_if(m_bytes.begin(), m_bytes.end(), isLineBreak);
    m_hasLineBreak = lineBreak != m_bytes.end();
    std::replace_if(lineBreak, m_bytes.end(), isLineBreak, ' ');
}

TmyIniFile::Name::Name(const Name& stem, int number)
    : m_bytes(stem.m_bytes), m_hasLineBreak(stem.m_hasLineBreak)
{
    std::array<char, 12> digits;
    // Twelve characters take any int.
    const char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    m_bytes.append(digits.data(), end - digits.data());
}

TmyIniFile::SectionId TmyIniFile::FindSection(const Name& section) const
{
    return SectionId(section.m_hasLineBreak ? kNone : findSection(section.bytes()));
}

TmyIniFile::SectionId TmyIniFile::SectionForWriting(const Name& section)
{
    return SectionId(sectionForWriting(section.bytes()));
}

const TmyIniFile::Entry* TmyIniFile::findEntry(SectionId section, const Name& key) const
{
    if (!section.exists() || key.m_hasLineBreak)
        return nullptr;
    const quint32 found = findEntry(section.m_index, key.bytes());
    return found == kNone ? nullptr : &m_entries[found];
}

void TmyIniFile::ReadString(SectionId section, const Name& key, const QString& defaultValue,
                            QString& value) const
{
    if (const Entry* entry = findEntry(section, key))
        decodeInto(bytesOf(entry->value), value);
    else
        value = defaultValue;
}

void TmyIniFile::ReadMarkedString(SectionId section, const Name& key, const QString& defaultValue,
                                  QString& value) const
{
    if (const Entry* entry = findEntry(section, key))
        decodeInto(unmarked(bytesOf(entry->value)), value);
    else
        value = defaultValue;
}

void TmyIniFile::WriteString(SectionId section, const Name& key, QStringView value)
{
    Q_ASSERT(section.exists());
    EncodedText text;
    encode(value, text, true);
    writeValue(section.m_index, key.bytes(), QByteArrayView(text.data(), text.size()));
}

void TmyIniFile::WriteMarkedString(SectionId section, const Name& key, QStringView value)
{
    Q_ASSERT(section.exists());
    writeMarkedValue(section.m_index, key.bytes(), value);
}

void TmyIniFile::writeMarkedValue(quint32 section, QByteArrayView key, QStringView value)
{
    EncodedText text;
    encode(value, text, true);
    text.insert(text.begin(), kMarker);
    text.append(kMarker);
    writeValue(section, key, QByteArrayView(text.data(), text.size()));
}

void TmyIniFile::writeValue(quint32 section, QByteArrayView key, QByteArrayView value)
{
    const quint32 found = findEntry(section, key);
    if (found == kNone) {
        const Span keySpan = append(key);
        appendEntry(section, keySpan, append(value));
        return;
    }
    setValue(m_entries[found], value);
    // Replaced values are dropped once they take more room than the document.
    if (m_unusedBytes > 65536 && m_unusedBytes * 2 > quint64(m_bytes.size()))
        layOut(true);
}

qint32 TmyIniFile::ReadInteger(const QString& section, const QString& key,
                               qint32 defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    if (!entry)
        return defaultValue;
    bool ok = false;
    const qint32 value = textOf(entry->value).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void TmyIniFile::WriteInteger(const QString& section, const QString& key, qint32 value)
{
    WriteString(section, key, QString::number(value));
}

bool TmyIniFile::SectionExists(const QString& section) const
{
    EncodedText name;
    encode(section, name, false);
    return findSection(QByteArrayView(name.data(), name.size())) != kNone;
}

bool TmyIniFile::ValueExists(const QString& section, const QString& key) const
{
    return findEntry(section, key) != nullptr;
}

QStringList TmyIniFile::ReadSections() const
{
    QStringList names;
    names.reserve(qsizetype(m_sections.size()));
    for (const Section& section : m_sections)
        names.append(textOf(section.name));
    return names;
}

QStringList TmyIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    EncodedText name;
    encode(section, name, false);
    const quint32 found = findSection(QByteArrayView(name.data(), name.size()));
    if (found == kNone)
        return keys;
    // A repeated key is named once, where it first stands.
    const Section& owner = m_sections[found];
    for (quint32 e = owner.first; e < owner.first + owner.count; ++e) {
        const Entry& entry = m_entries[e];
        if (entry.value.offset != kNone && findEntry(found, bytesOf(entry.key)) == e)
            keys.append(textOf(entry.key));
    }
    return keys;
}

void TmyIniFile::EraseSection(const QString& section)
{
    EncodedText name;
    encode(section, name, false);
    const quint32 erased = findSection(QByteArrayView(name.data(), name.size()));
    if (erased == kNone)
        return;
    m_sections.erase(m_sections.begin() + erased);
    // The sections after it have moved up: they are hashed by their new numbers.
    m_sectionIndex = Index{};
    grow(m_sectionIndex, quint32(m_sections.size()));
    for (quint32 s = 0; s < m_sections.size(); ++s)
        insertSection(s);
    layOut(true);
}

void TmyIniFile::SetText(QByteArrayView bytes)
{
    parse(bytes.toByteArray());
}

void TmyIniFile::parse(QByteArray bytes)
{
    clear();
    m_bytes = codePageBytes(std::move(bytes));
    // Room for every line and every section, so that nothing is moved while the
    // file is read. Room that no entry takes is never touched, so it costs no
    // memory.
    LineCount count = countLines(m_bytes, '\n');
    if (count.lines == 0)
        count = countLines(m_bytes, '\r');
    m_entries.reserve(size_t(count.lines + 1));
    m_sections.reserve(size_t(count.sections));
    // The entries a file as the program writes it holds: every line but each
    // section's name and the empty line after it.
    const qsizetype entries = std::max<qsizetype>(count.lines - 2 * count.sections, 0);
    MemoryPages::MakePresent(m_entries.data(), size_t(entries) * sizeof(Entry));
    MemoryPages::MakePresent(m_sections.data(), size_t(count.sections) * sizeof(Section));
    grow(m_sectionIndex, quint32(count.sections));
    quint32 current = kNone;
    parseLines(m_bytes, current, nullptr);
}

void TmyIniFile::parseLines(QByteArrayView text, quint32& current, const QList<QByteArray>* only)
{
    if (text.isEmpty())
        return;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at != end) {
        // The line ends at its CR or LF; its first '=' is noted on the way.
        const char* const lineBegin = at;
        const char* equals = nullptr;
        for (at = nextLineMark(at, end); at != end && *at == '='; at = nextLineMark(at + 1, end)) {
            if (equals == nullptr)
                equals = at;
        }
        const QByteArrayView line = trimmed(QByteArrayView(lineBegin, at - lineBegin));
        // CR LF, LF and a lone CR all end a line.
        if (at != end && *at++ == '\r' && at != end && *at == '\n')
            ++at;

        if (line.isEmpty() || line.front() == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const QByteArrayView name = trimmed(line.sliced(1, line.size() - 2));
            const bool kept = !only || std::any_of(only->cbegin(), only->cend(),
                                                   [name](const QByteArray& wanted) {
                                                       return foldedEqual(wanted, name);
                                                   });
            // A section named twice is one section: its later lines join the first.
            current = kept ? sectionForWriting(name) : kNone;
            continue;
        }
        if (current == kNone)
            continue;
        if (equals == nullptr) {
            appendEntry(current, spanOf(line), Span{kNone, 0});
            continue;
        }
        const Span key = spanOf(trimmed(QByteArrayView(line.data(), equals)));
        appendEntry(current, key, spanOf(trimmed(QByteArrayView(equals + 1, line.end()))));
    }
}

template <typename Put>
void TmyIniFile::forEachPiece(Put&& put) const
{
    constexpr QByteArrayView kLineEnd("\r\n");
    for (const Section& section : m_sections) {
        put(QByteArrayView("["));
        put(bytesOf(section.name));
        put(QByteArrayView("]\r\n"));
        for (quint32 e = section.first; e < section.first + section.count; ++e) {
            const Entry& entry = m_entries[e];
            put(bytesOf(entry.key));
            if (entry.value.offset != kNone) {
                put(QByteArrayView("="));
                put(bytesOf(entry.value));
            }
            put(kLineEnd);
        }
        put(kLineEnd);
    }
}

QByteArray TmyIniFile::Text() const
{
    qsizetype size = 0;
    forEachPiece([&size](QByteArrayView piece) { size += piece.size(); });
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    forEachPiece([&out](QByteArrayView piece) {
        std::memcpy(out, piece.data(), size_t(piece.size()));
        out += piece.size();
    });
    return bytes;
}

bool TmyIniFile::UpdateFile(NewFile newFile)
{
    if (m_partial) {
        m_errorString = QStringLiteral("%1: only some sections were read; writing would lose the others")
                            .arg(m_fileName);
        return false;
    }
    // The document is written beside the file and renamed over it, so a failed
    // write leaves the previous file whole. Unbuffered, because a short write
    // (a full disk) is seen only by the write itself: a buffered flush would let
    // the commit succeed with a truncated file.
    QSaveFile file(m_fileName);
    const bool opened = newFile == NewFile::OwnerOnly
                            ? OwnerOnlyFile::OpenForWriting(file, true)
                            : file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!opened) {
        // A writable file in a folder the user may not write to is written in
        // place: saved, if not atomically, rather than lost.
        const QFileInfo target(m_fileName);
        if (target.isFile() && target.isWritable())
            return updateInPlace();
        m_errorString = file.errorString();
        return false;
    }
    IniPieceWriter writer(file, m_bytes);
    forEachPiece([&writer](QByteArrayView piece) { writer.put(piece); });
    if (!writer.finish()) {
        m_errorString = writer.refused() ? file.errorString()
                                         : QStringLiteral("%1: записано только %2 байт из %3")
                                               .arg(m_fileName)
                                               .arg(writer.written())
                                               .arg(writer.total());
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit()) {
        m_errorString = file.errorString();
        return false;
    }
    m_errorString.clear();
    return true;
}

bool TmyIniFile::updateInPlace()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        m_errorString = file.errorString();
        return false;
    }
    qint64 size = 0;
    forEachPiece([&size](QByteArrayView piece) { size += piece.size(); });
    // Only with room for the whole document are the old bytes overwritten: a
    // full disk would otherwise leave a torn file and lose the old one.
    if (const int error = FileSpace::Reserve(file, size); error != 0) {
        m_errorString = QStringLiteral("%1 (прежний файл оставлен как был)").arg(qt_error_string(error));
        return false;
    }
    IniPieceWriter writer(file, m_bytes);
    forEachPiece([&writer](QByteArrayView piece) { writer.put(piece); });
    if (!writer.finish() || !file.resize(size)) {
        m_errorString = file.errorString();
        return false;
    }
    m_errorString.clear();
    return true;
}

QByteArrayView TmyIniFile::bytesOf(Span span) const
{
    if (span.offset == kNone)
        return {};
    return QByteArrayView(m_bytes.constData() + span.offset, span.size);
}

QString TmyIniFile::textOf(Span span) const
{
    return Windows1251::decode(bytesOf(span));
}

TmyIniFile::Span TmyIniFile::append(QByteArrayView bytes)
{
    const Span span{quint32(m_bytes.size()), quint32(bytes.size())};
    m_bytes.append(bytes);
    return span;
}

TmyIniFile::Span TmyIniFile::spanOf(QByteArrayView bytes)
{
    const auto begin = quintptr(m_bytes.constData());
    const auto at = quintptr(bytes.data());
    if (at >= begin && at + quintptr(bytes.size()) <= begin + quintptr(m_bytes.size()))
        return Span{quint32(at - begin), quint32(bytes.size())};
    return append(bytes);
}

quint32 TmyIniFile::findSection(QByteArrayView name) const
{
    return findSection(name, foldedHash(name));
}

// A slot holds the section's number + 1 in the bits the table's size takes and
// the top bits of its name's hash above them: most slots of other names are
// passed over without a look at their names.
quint32 TmyIniFile::findSection(QByteArrayView name, quint64 hash) const
{
    const std::vector<quint32>& slots = m_sectionIndex.slots;
    if (slots.empty())
        return kNone;
    const auto mask = quint32(slots.size() - 1);
    const quint32 tag = quint32(hash >> 32) & ~mask;
    for (quint32 slot = quint32(hash) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
        if ((slots[slot] & ~mask) != tag)
            continue;
        const quint32 section = (slots[slot] & mask) - 1;
        if (foldedEqual(bytesOf(m_sections[section].name), name))
            return section;
    }
    return kNone;
}

quint64 TmyIniFile::entryHash(quint32 section, QByteArrayView key) const
{
    return foldedHash(key) + quint64(section) * 0x9E3779B97F4A7C15ULL;
}

quint32 TmyIniFile::findEntry(quint32 section, QByteArrayView key) const
{
    const Section& owner = m_sections[section];
    if (!isHashed(owner)) {
        for (quint32 e = owner.first; e < owner.first + owner.count; ++e) {
            const Entry& entry = m_entries[e];
            if (entry.value.offset != kNone && foldedEqual(bytesOf(entry.key), key))
                return e;
        }
        return kNone;
    }
    const std::vector<quint32>& slots = m_entryIndex.slots;
    if (slots.empty())
        return kNone;
    const size_t mask = slots.size() - 1;
    for (size_t slot = size_t(entryHash(section, key)) & mask; slots[slot] != 0;
         slot = (slot + 1) & mask) {
        // A slot may still name the place a moved section had.
        const quint32 e = slots[slot] - 1;
        const Entry& entry = m_entries[e];
        if (e - owner.first < owner.count && entry.value.offset != kNone &&
            foldedEqual(bytesOf(entry.key), key))
            return e;
    }
    return kNone;
}

const TmyIniFile::Entry* TmyIniFile::findEntry(const QString& section, const QString& key) const
{
    EncodedText name;
    encode(section, name, false);
    const quint32 found = findSection(QByteArrayView(name.data(), name.size()));
    if (found == kNone)
        return nullptr;
    encode(key, name, false);
    const quint32 entry = findEntry(found, QByteArrayView(name.data(), name.size()));
    return entry == kNone ? nullptr : &m_entries[entry];
}

quint32 TmyIniFile::sectionForWriting(QByteArrayView name)
{
    const quint64 hash = foldedHash(name);
    const quint32 found = findSection(name, hash);
    if (found != kNone)
        return found;
    m_sections.push_back(Section{spanOf(name), quint32(m_entries.size()), 0, 0});
    insertSection(quint32(m_sections.size() - 1), hash);
    return quint32(m_sections.size() - 1);
}

void TmyIniFile::appendEntry(quint32 section, Span key, Span value)
{
    Section& target = m_sections[section];
    if (target.count == target.room && quint64(target.first) + target.room != m_entries.size())
        moveToEnd(section);
    const quint32 added = target.first + target.count;
    if (added == m_entries.size()) {
        m_entries.push_back(Entry{key, value});
        ++target.room;
    } else {
        m_entries[added] = Entry{key, value};
    }
    ++target.count;
    ++m_keptEntries;
    if (target.count == kScannedKeys + 1)
        hashKeys(section);
    else if (isHashed(target))
        hashIfFirst(section, added);
}

// A full section that is not the last one moves behind the others with as much
// room again as it has keys, so keys added to sections in turn cost no more than
// keys added in order. The places left behind are reclaimed once they outnumber
// the keys.
void TmyIniFile::moveToEnd(quint32 section)
{
    if (m_entries.size() - m_keptEntries > std::max<quint64>(m_keptEntries, 1024)) {
        layOut(false);
        const Section& laidOut = m_sections[section];
        if (quint64(laidOut.first) + laidOut.room == m_entries.size())
            return;
    }
    Section& moved = m_sections[section];
    const size_t first = m_entries.size();
    m_entries.resize(first + 2 * size_t(moved.count));
    std::copy_n(m_entries.begin() + moved.first, moved.count, m_entries.begin() + qsizetype(first));
    moved.first = quint32(first);
    moved.room = 2 * moved.count;
    if (isHashed(moved))
        hashKeys(section);
}

void TmyIniFile::setValue(Entry& entry, QByteArrayView value)
{
    const QByteArrayView old = bytesOf(entry.value);
    if (old == value)
        return;
    if (value.size() <= old.size()) {
        std::memcpy(m_bytes.data() + entry.value.offset, value.data(), size_t(value.size()));
        m_unusedBytes += quint64(old.size() - value.size());
        entry.value.size = quint32(value.size());
        return;
    }
    m_unusedBytes += quint64(old.size());
    entry.value = append(value);
}

bool TmyIniFile::isHashed(const Section& section)
{
    return section.count > kScannedKeys;
}

void TmyIniFile::hashKeys(quint32 section)
{
    const Section& owner = m_sections[section];
    for (quint32 e = owner.first; e < owner.first + owner.count; ++e)
        hashIfFirst(section, e);
}

// The first of repeated keys is the one read and written; the others stay in
// the file as they were.
void TmyIniFile::hashIfFirst(quint32 section, quint32 entry)
{
    const Entry& added = m_entries[entry];
    if (added.value.offset != kNone && findEntry(section, bytesOf(added.key)) == kNone)
        insertEntry(section, entry);
}

void TmyIniFile::insertEntry(quint32 section, quint32 entry)
{
    if (m_entryIndex.slots.size() < capacityFor(quint64(m_entryIndex.used) + 1)) {
        // Hashing every section afresh takes this entry in too.
        rehashEntries();
        return;
    }
    const size_t mask = m_entryIndex.slots.size() - 1;
    size_t slot = size_t(entryHash(section, bytesOf(m_entries[entry].key))) & mask;
    while (m_entryIndex.slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_entryIndex.slots[slot] = entry + 1;
    ++m_entryIndex.used;
}

// Hashes the keys of every hashed section afresh, which drops the places of
// moved sections, with room for half as many keys again.
void TmyIniFile::rehashEntries()
{
    quint64 hashed = 0;
    for (const Section& section : m_sections) {
        if (isHashed(section))
            hashed += section.count;
    }
    m_entryIndex = Index{};
    if (hashed == 0)
        return;
    grow(m_entryIndex, quint32(hashed + hashed / 2 + 1));
    for (quint32 s = 0; s < m_sections.size(); ++s) {
        if (isHashed(m_sections[s]))
            hashKeys(s);
    }
}

void TmyIniFile::grow(Index& index, quint32 wanted)
{
    const quint32 capacity = capacityFor(wanted);
    if (index.slots.size() >= capacity)
        return;
    std::vector<quint32> slots;
    slots.reserve(capacity);
    MemoryPages::MakePresent(slots.data(), capacity * sizeof(quint32));
    slots.resize(capacity);
    index.slots = std::move(slots);
    index.used = 0;
}

void TmyIniFile::insertSection(quint32 section, quint64 hash)
{
    if (m_sectionIndex.slots.size() < capacityFor(m_sectionIndex.used + 1)) {
        grow(m_sectionIndex, m_sectionIndex.used + 1);
        for (quint32 s = 0; s < section; ++s)
            insertSection(s);
    }
    const auto mask = quint32(m_sectionIndex.slots.size() - 1);
    quint32 slot = quint32(hash) & mask;
    while (m_sectionIndex.slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_sectionIndex.slots[slot] = (section + 1) | (quint32(hash >> 32) & ~mask);
    ++m_sectionIndex.used;
}

void TmyIniFile::insertSection(quint32 section)
{
    insertSection(section, foldedHash(bytesOf(m_sections[section].name)));
}

void TmyIniFile::layOut(bool bytesToo)
{
    QByteArray bytes;
    if (bytesToo)
        bytes.reserve(qsizetype(quint64(m_bytes.size()) - m_unusedBytes));
    const auto copy = [&bytes, bytesToo, this](Span span) {
        if (!bytesToo || span.offset == kNone)
            return span;
        const Span moved{quint32(bytes.size()), span.size};
        bytes.append(bytesOf(span));
        return moved;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(m_keptEntries));
    for (Section& section : m_sections) {
        section.name = copy(section.name);
        const quint32 first = section.first;
        section.first = quint32(entries.size());
        section.room = section.count;
        for (quint32 e = first; e < first + section.count; ++e)
            entries.push_back(Entry{copy(m_entries[e].key), copy(m_entries[e].value)});
    }
    m_entries = std::move(entries);
    m_keptEntries = m_entries.size();
    if (bytesToo) {
        m_bytes = std::move(bytes);
        m_unusedBytes = 0;
    }
    rehashEntries();
}

void TmyIniFile::clear()
{
    m_bytes.clear();
    m_unusedBytes = 0;
    m_sections.clear();
    m_entries.clear();
    m_keptEntries = 0;
    m_sectionIndex = Index{};
    m_entryIndex = Index{};
}
