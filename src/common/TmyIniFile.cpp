#include "common/TmyIniFile.h"

#include "common/OwnerOnlyFile.h"
#include "common/Windows1251.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr char kMarker = '\x7F';
constexpr QChar kMarkerCharacter = QChar(0x7F);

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
    if (std::memcmp(left.data(), right.data(), size_t(left.size())) == 0)
        return true;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (kUpper[quint8(left[i])] != kUpper[quint8(right[i])])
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

// A line break inside a name or a value would split it into lines of their own
// (even a new section) when the file is read again: it is written as a blank.
// A character beyond U+FFFF (two UTF-16 units) is one character, so one '?'.
void encode(QStringView text, EncodedText& bytes, bool singleLine)
{
    bytes.resize(text.size());
    qsizetype out = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        if (character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        char byte = Windows1251::encode(character);
        if (singleLine && (byte == '\r' || byte == '\n'))
            byte = ' ';
        bytes[out++] = byte;
    }
    bytes.resize(out);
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
    if (!file.exists())
        return;
    // A folder, or a file this user may not read.
    if (!file.open(QIODevice::ReadOnly)) {
        m_readable = false;
        m_errorString = file.errorString();
        return;
    }
    if (file.size() >= qint64(kNone)) {
        m_readable = false;
        m_errorString = QStringLiteral("%1: the file is too large").arg(m_fileName);
        return;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_readable = false;
        m_errorString = file.errorString();
        return;
    }
    parse(std::move(bytes));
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
    const QByteArrayView keyBytes(name.data(), name.size());
    EncodedText text;
    encode(value, text, true);
    const QByteArrayView valueBytes(text.data(), text.size());

    const quint32 found = findEntry(target, keyBytes);
    if (found == kNone) {
        const Span keySpan = append(keyBytes);
        appendEntry(target, keySpan, append(valueBytes));
        return;
    }
    setValue(m_entries[found], valueBytes);
    // Replaced values are dropped once they take more room than the document.
    if (m_unusedBytes > 65536 && m_unusedBytes * 2 > quint64(m_bytes.size()))
        rebuild();
}

QString TmyIniFile::ReadMarkedString(const QString& section, const QString& key,
                                     const QString& defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    if (!entry)
        return defaultValue;
    const QByteArrayView value = bytesOf(entry->value);
    if (value.size() >= 2 && value.front() == kMarker && value.back() == kMarker)
        return Windows1251::decode(value.sliced(1, value.size() - 2));
    return Windows1251::decode(value);
}

void TmyIniFile::WriteMarkedString(const QString& section, const QString& key, const QString& value)
{
    WriteString(section, key, kMarkerCharacter + value + kMarkerCharacter);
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
    for (quint32 e = m_sections[found].first; e != kNone; e = m_entries[e].next) {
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
    rebuild();
}

void TmyIniFile::SetText(QByteArrayView bytes)
{
    parse(bytes.toByteArray());
}

void TmyIniFile::parse(QByteArray bytes)
{
    clear();
    m_bytes = codePageBytes(std::move(bytes));
    const char* const text = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    // Room for every line, so that the entries are not moved while they are read.
    m_entries.reserve(size_t(std::count(text, text + size, '\n') + 1));

    quint32 current = kNone;
    qsizetype lineStart = 0;
    while (lineStart <= size) {
        // CR LF, LF and a lone CR all end a line.
        const char* newline =
            static_cast<const char*>(std::memchr(text + lineStart, '\n', size_t(size - lineStart)));
        qsizetype lineEnd = newline ? newline - text : size;
        qsizetype next = lineEnd + 1;
        if (const void* cr = std::memchr(text + lineStart, '\r', size_t(lineEnd - lineStart))) {
            const qsizetype at = static_cast<const char*>(cr) - text;
            if (at + 1 != lineEnd || !newline)
                next = at + 1;
            lineEnd = at;
        }
        const QByteArrayView line =
            trimmed(QByteArrayView(text + lineStart, lineEnd - lineStart));
        lineStart = next;

        if (line.isEmpty() || line.front() == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // A section named twice is one section: its later lines join the first.
            current = sectionForWriting(trimmed(line.sliced(1, line.size() - 2)));
            continue;
        }
        if (current == kNone)
            continue;
        const auto at = [text](QByteArrayView part) {
            return Span{quint32(part.data() - text), quint32(part.size())};
        };
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) {
            linkEntry(current, at(line), Span{kNone, 0});
            continue;
        }
        linkEntry(current, at(trimmed(line.first(equals))), at(trimmed(line.sliced(equals + 1))));
    }
    // Section and empty lines took room that no entry uses.
    if (m_entries.capacity() > m_entries.size() + m_entries.size() / 4)
        m_entries.shrink_to_fit();
    indexEntries();
}

QByteArray TmyIniFile::Text() const
{
    qsizetype size = 0;
    for (const Section& section : m_sections) {
        size += section.name.size + 6; // brackets, CR LF, and the empty line
        for (quint32 e = section.first; e != kNone; e = m_entries[e].next)
            size += m_entries[e].key.size + m_entries[e].value.size + 3;
    }
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    const auto put = [&out, this](Span span) {
        std::memcpy(out, m_bytes.constData() + span.offset, span.size);
        out += span.size;
    };
    const auto putLineEnd = [&out] {
        *out++ = '\r';
        *out++ = '\n';
    };
    for (const Section& section : m_sections) {
        *out++ = '[';
        put(section.name);
        *out++ = ']';
        putLineEnd();
        for (quint32 e = section.first; e != kNone; e = m_entries[e].next) {
            const Entry& entry = m_entries[e];
            put(entry.key);
            if (entry.value.offset != kNone) {
                *out++ = '=';
                put(entry.value);
            }
            putLineEnd();
        }
        putLineEnd();
    }
    bytes.truncate(out - bytes.data());
    return bytes;
}

bool TmyIniFile::UpdateFile(NewFile newFile)
{
    // The document is written beside the file and renamed over it, so a failed
    // write leaves the previous file whole. Unbuffered, because a short write
    // (a full disk) is seen only by the write itself: a buffered flush would let
    // the commit succeed with a truncated file.
    // A writable file in a folder the user may not write to is written in place:
    // saved, if not atomically, rather than lost.
    QSaveFile file(m_fileName);
    file.setDirectWriteFallback(true);
    const bool opened = newFile == NewFile::OwnerOnly
                            ? OwnerOnlyFile::OpenForWriting(file, true)
                            : file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!opened) {
        m_errorString = file.errorString();
        return false;
    }
    const QByteArray bytes = Text();
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        m_errorString = written < 0 ? file.errorString()
                                    : QStringLiteral("%1: записано только %2 байт из %3")
                                          .arg(m_fileName)
                                          .arg(written)
                                          .arg(bytes.size());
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

quint32 TmyIniFile::findSection(QByteArrayView name) const
{
    const std::vector<quint32>& slots = m_sectionIndex.slots;
    if (slots.empty())
        return kNone;
    const size_t mask = slots.size() - 1;
    for (size_t slot = size_t(foldedHash(name)) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
        const quint32 section = slots[slot] - 1;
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
    const std::vector<quint32>& slots = m_entryIndex.slots;
    if (slots.empty())
        return kNone;
    const size_t mask = slots.size() - 1;
    for (size_t slot = size_t(entryHash(section, key)) & mask; slots[slot] != 0;
         slot = (slot + 1) & mask) {
        const quint32 e = slots[slot] - 1;
        const Entry& entry = m_entries[e];
        if (entry.section == section && foldedEqual(bytesOf(entry.key), key))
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
    const quint32 found = findSection(name);
    if (found != kNone)
        return found;
    // A name read from the file is already in the bytes.
    const bool inBytes = name.data() >= m_bytes.constData() &&
                         name.data() < m_bytes.constData() + m_bytes.size();
    const Span span = inBytes ? Span{quint32(name.data() - m_bytes.constData()), quint32(name.size())}
                              : append(name);
    m_sections.push_back(Section{span, kNone, kNone});
    insertSection(quint32(m_sections.size() - 1));
    return quint32(m_sections.size() - 1);
}

quint32 TmyIniFile::linkEntry(quint32 section, Span key, Span value)
{
    const auto added = quint32(m_entries.size());
    m_entries.push_back(Entry{key, value, section, kNone});
    Section& owner = m_sections[section];
    if (owner.last == kNone)
        owner.first = added;
    else
        m_entries[owner.last].next = added;
    owner.last = added;
    return added;
}

void TmyIniFile::appendEntry(quint32 section, Span key, Span value)
{
    indexFirst(linkEntry(section, key, value));
}

// The first of repeated keys is the one read and written; the others stay in
// the file as they were.
void TmyIniFile::indexFirst(quint32 entry)
{
    const Entry& added = m_entries[entry];
    if (added.value.offset != kNone && findEntry(added.section, bytesOf(added.key)) == kNone)
        insertEntry(entry);
}

void TmyIniFile::indexEntries()
{
    m_entryIndex = Index{};
    grow(m_entryIndex, quint32(m_entries.size()));
    for (quint32 e = 0; e < m_entries.size(); ++e)
        indexFirst(e);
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

void TmyIniFile::grow(Index& index, quint32 wanted)
{
    if (index.slots.size() >= capacityFor(wanted))
        return;
    index.slots.assign(capacityFor(wanted), 0);
    index.used = 0;
}

void TmyIniFile::insertSection(quint32 section)
{
    if (m_sectionIndex.slots.size() < capacityFor(m_sectionIndex.used + 1)) {
        grow(m_sectionIndex, m_sectionIndex.used + 1);
        for (quint32 s = 0; s < section; ++s)
            insertSection(s);
    }
    const size_t mask = m_sectionIndex.slots.size() - 1;
    size_t slot = size_t(foldedHash(bytesOf(m_sections[section].name))) & mask;
    while (m_sectionIndex.slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_sectionIndex.slots[slot] = section + 1;
    ++m_sectionIndex.used;
}

void TmyIniFile::insertEntry(quint32 entry)
{
    if (m_entryIndex.slots.size() < capacityFor(m_entryIndex.used + 1)) {
        // Re-index the first entry of every key so far, then this one.
        const std::vector<quint32> old = std::move(m_entryIndex.slots);
        grow(m_entryIndex, m_entryIndex.used + 1);
        for (const quint32 kept : old) {
            if (kept != 0)
                insertEntry(kept - 1);
        }
    }
    const Entry& added = m_entries[entry];
    const size_t mask = m_entryIndex.slots.size() - 1;
    size_t slot = size_t(entryHash(added.section, bytesOf(added.key))) & mask;
    while (m_entryIndex.slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_entryIndex.slots[slot] = entry + 1;
    ++m_entryIndex.used;
}

void TmyIniFile::rebuild()
{
    QByteArray bytes;
    bytes.reserve(qsizetype(quint64(m_bytes.size()) - m_unusedBytes));
    std::vector<Entry> entries;
    entries.reserve(m_entries.size());
    const auto copy = [&bytes, this](Span span) {
        if (span.offset == kNone)
            return span;
        const Span moved{quint32(bytes.size()), span.size};
        bytes.append(bytesOf(span));
        return moved;
    };
    for (quint32 s = 0; s < m_sections.size(); ++s) {
        Section& section = m_sections[s];
        section.name = copy(section.name);
        const quint32 first = section.first;
        section.first = section.last = kNone;
        for (quint32 e = first; e != kNone; e = m_entries[e].next) {
            const auto added = quint32(entries.size());
            entries.push_back(Entry{copy(m_entries[e].key), copy(m_entries[e].value), s, kNone});
            if (section.last == kNone)
                section.first = added;
            else
                entries[section.last].next = added;
            section.last = added;
        }
    }
    m_bytes = std::move(bytes);
    m_entries = std::move(entries);
    m_unusedBytes = 0;
    m_sectionIndex = Index{};
    grow(m_sectionIndex, quint32(m_sections.size()));
    for (quint32 s = 0; s < m_sections.size(); ++s)
        insertSection(s);
    indexEntries();
}

void TmyIniFile::clear()
{
    m_bytes.clear();
    m_unusedBytes = 0;
    m_sections.clear();
    m_entries.clear();
    m_sectionIndex = Index{};
    m_entryIndex = Index{};
}
