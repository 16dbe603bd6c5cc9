#include "common/TmyIniFile.h"

#include "common/OwnerOnlyFile.h"
#include "common/Windows1251.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <utility>

namespace {

constexpr QChar kMarker = QChar(0x7F);
constexpr QChar kEquals = u'=';

// Names are mostly Latin or Cyrillic: those take the short way.
char16_t foldedCharacter(QChar character)
{
    const char16_t c = character.unicode();
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
    if (c >= u'а' && c <= u'я')
        return char16_t(c - 0x20);
    if (c >= u'А' && c <= u'Я')
        return c;
    return Windows1251::toUpper(character).unicode();
}

// Blanks are the space and the control characters below it; DEL and the
// non-breaking space belong to the value.
QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.sliced(begin, end - begin);
}

// A line break inside a name or a value would split it into lines of their own
// (even a new section) when the file is read again.
QString singleLine(const QString& text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString line = text;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return line;
}

// A file saved by a text editor as Unicode starts with a byte-order mark; it is
// read as such and written back in Windows-1251 like every other file.
QString decodedText(QByteArrayView bytes)
{
    if (const auto unicode = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*unicode);
        return decoder(bytes);
    }
    return Windows1251::decode(bytes);
}

} // namespace

bool IniNames::FoldedEqual(QStringView left, QStringView right)
{
    if (left.size() != right.size())
        return false;
    if (left == right)
        return true;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (foldedCharacter(left[i]) != foldedCharacter(right[i]))
            return false;
    }
    return true;
}

// FNV-1a over the upper-cased characters, then a final mix so that names that
// differ only in their last digits ("ТОВАР_#1", "ТОВАР_#2") spread over the table.
size_t IniNames::FoldedHash(QStringView name, size_t seed)
{
    quint64 hash = 0xCBF29CE484222325ULL ^ seed;
    for (const QChar character : name) {
        hash ^= foldedCharacter(character);
        hash *= 0x100000001B3ULL;
    }
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ULL;
    hash ^= hash >> 33;
    return size_t(hash);
}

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
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_readable = false;
        m_errorString = file.errorString();
        return;
    }
    SetText(bytes);
}

QString TmyIniFile::ReadString(const QString& section, const QString& key,
                               const QString& defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    return entry ? entry->value : defaultValue;
}

void TmyIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const qsizetype target = sectionForWriting(section);
    const QString name = singleLine(key);
    const auto found = m_entryIndex.constFind(EntryName{target, FoldedName{name}});
    if (found != m_entryIndex.cend()) {
        m_sections[target].entries[*found].value = singleLine(value);
        return;
    }
    appendEntry(target, Entry{name, singleLine(value), true});
}

QString TmyIniFile::ReadMarkedString(const QString& section, const QString& key,
                                     const QString& defaultValue) const
{
    const QString value = ReadString(section, key, kMarker + defaultValue + kMarker);
    if (value.size() >= 2 && value.front() == kMarker && value.back() == kMarker)
        return value.sliced(1, value.size() - 2);
    return value;
}

void TmyIniFile::WriteMarkedString(const QString& section, const QString& key, const QString& value)
{
    WriteString(section, key, kMarker + value + kMarker);
}

qint32 TmyIniFile::ReadInteger(const QString& section, const QString& key,
                               qint32 defaultValue) const
{
    const Entry* entry = findEntry(section, key);
    if (!entry)
        return defaultValue;
    bool ok = false;
    const qint32 value = entry->value.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void TmyIniFile::WriteInteger(const QString& section, const QString& key, qint32 value)
{
    WriteString(section, key, QString::number(value));
}

bool TmyIniFile::SectionExists(const QString& section) const
{
    return findSection(section) >= 0;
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
        names.append(section.name);
    return names;
}

QStringList TmyIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    const qsizetype found = findSection(section);
    if (found < 0)
        return keys;
    // A repeated key is named once, where it first stands.
    const std::vector<Entry>& entries = m_sections[found].entries;
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i) {
        const Entry& entry = entries[i];
        if (entry.hasValue && m_entryIndex.value(EntryName{found, FoldedName{entry.key}}) == i)
            keys.append(entry.key);
    }
    return keys;
}

void TmyIniFile::EraseSection(const QString& section)
{
    const qsizetype erased = findSection(section);
    if (erased < 0)
        return;
    m_sections.erase(m_sections.begin() + erased);
    rebuildIndex();
}

void TmyIniFile::SetText(QByteArrayView bytes)
{
    m_sections.clear();
    m_sectionIndex.clear();
    m_entryIndex.clear();
    const QString text = decodedText(bytes);
    qsizetype current = -1;
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        // CR LF, LF and a lone CR all end a line.
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && text[lineEnd] != u'\r' && text[lineEnd] != u'\n')
            ++lineEnd;
        const QStringView line = trimmed(QStringView(text).sliced(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (lineEnd < text.size() && text[lineEnd] == u'\r' && lineStart < text.size() &&
            text[lineStart] == u'\n')
            ++lineStart;

        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            // A section named twice is one section: its later lines join the first.
            current = sectionForWriting(trimmed(line.sliced(1, line.size() - 2)).toString());
            continue;
        }
        if (current < 0)
            continue;
        const qsizetype equals = line.indexOf(kEquals);
        if (equals < 0) {
            m_sections[current].entries.push_back(Entry{line.toString(), QString(), false});
            continue;
        }
        appendEntry(current, Entry{trimmed(line.first(equals)).toString(),
                                   trimmed(line.sliced(equals + 1)).toString(), true});
    }
}

QByteArray TmyIniFile::Text() const
{
    qsizetype size = 0;
    for (const Section& section : m_sections) {
        size += section.name.size() + 6; // brackets, CR LF, and the empty line
        for (const Entry& entry : section.entries)
            size += entry.key.size() + entry.value.size() + 3;
    }
    QByteArray bytes(size, Qt::Uninitialized);
    char* out = bytes.data();
    const auto put = [&out](QStringView text) {
        for (const QChar character : text)
            *out++ = Windows1251::encode(character);
    };
    const auto putLine = [&out](const char* text, qsizetype length) {
        out = std::copy_n(text, length, out);
    };
    for (const Section& section : m_sections) {
        *out++ = '[';
        put(section.name);
        putLine("]\r\n", 3);
        for (const Entry& entry : section.entries) {
            put(entry.key);
            if (entry.hasValue) {
                *out++ = '=';
                put(entry.value);
            }
            putLine("\r\n", 2);
        }
        putLine("\r\n", 2);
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
    QSaveFile file(m_fileName);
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
                                    : QStringLiteral("%1: only %2 of %3 bytes could be written")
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

qsizetype TmyIniFile::findSection(QStringView name) const
{
    return m_sectionIndex.value(FoldedName{name}, -1);
}

qsizetype TmyIniFile::sectionForWriting(const QString& name)
{
    const QString line = singleLine(name);
    const qsizetype found = findSection(line);
    if (found >= 0)
        return found;
    m_sections.push_back(Section{line, {}});
    const qsizetype added = qsizetype(m_sections.size()) - 1;
    m_sectionIndex.insert(FoldedName{m_sections.back().name}, added);
    return added;
}

// The first of repeated keys is the one read and written; the others stay in
// the file as they were.
void TmyIniFile::appendEntry(qsizetype section, Entry entry)
{
    std::vector<Entry>& entries = m_sections[section].entries;
    entries.push_back(std::move(entry));
    const qsizetype position = qsizetype(entries.size()) - 1;
    indexFirst(EntryName{section, FoldedName{entries.back().key}}, position);
}

void TmyIniFile::indexFirst(const EntryName& name, qsizetype position)
{
    const auto found = m_entryIndex.find(name);
    if (found == m_entryIndex.end())
        m_entryIndex.insert(name, position);
}

void TmyIniFile::rebuildIndex()
{
    m_sectionIndex.clear();
    m_entryIndex.clear();
    for (qsizetype s = 0; s < qsizetype(m_sections.size()); ++s) {
        const Section& section = m_sections[s];
        m_sectionIndex.insert(FoldedName{section.name}, s);
        for (qsizetype e = 0; e < qsizetype(section.entries.size()); ++e) {
            const Entry& entry = section.entries[e];
            if (entry.hasValue)
                indexFirst(EntryName{s, FoldedName{entry.key}}, e);
        }
    }
}

const TmyIniFile::Entry* TmyIniFile::findEntry(const QString& section, const QString& key) const
{
    const qsizetype found = findSection(section);
    if (found < 0)
        return nullptr;
    const auto entry = m_entryIndex.constFind(EntryName{found, FoldedName{key}});
    return entry == m_entryIndex.cend() ? nullptr : &m_sections[found].entries[*entry];
}
