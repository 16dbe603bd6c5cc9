#include "TmyIniFile.h"

#include "Windows1251.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <utility>

namespace {

constexpr QChar kMarker = QChar(0x7F);
constexpr QChar kEquals = u'=';

QString folded(QStringView name)
{
    return Windows1251::toUpper(name);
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
    Section& target = sectionForWriting(section);
    const QString name = singleLine(key);
    const QString foldedKey = folded(name);
    const auto found = target.index.constFind(foldedKey);
    if (found != target.index.cend()) {
        target.entries[*found].value = singleLine(value);
        return;
    }
    target.index.insert(foldedKey, qsizetype(target.entries.size()));
    target.entries.push_back(Entry{name, singleLine(value), true});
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
    return findSection(section) != nullptr;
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
    const Section* found = findSection(section);
    if (!found)
        return keys;
    // A repeated key is named once, where it first stands.
    for (qsizetype i = 0; i < qsizetype(found->entries.size()); ++i) {
        const Entry& entry = found->entries[i];
        if (entry.hasValue && found->index.value(folded(entry.key), -1) == i)
            keys.append(entry.key);
    }
    return keys;
}

void TmyIniFile::EraseSection(const QString& section)
{
    const auto found = m_sectionIndex.constFind(folded(section));
    if (found == m_sectionIndex.cend())
        return;
    const qsizetype erased = *found;
    m_sections.erase(m_sections.begin() + erased);
    m_sectionIndex.erase(found);
    for (qsizetype& position : m_sectionIndex) {
        if (position > erased)
            --position;
    }
}

void TmyIniFile::SetText(QByteArrayView bytes)
{
    m_sections.clear();
    m_sectionIndex.clear();
    const QString text = decodedText(bytes);
    Section* current = nullptr;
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
            current = &sectionForWriting(trimmed(line.sliced(1, line.size() - 2)).toString());
            continue;
        }
        if (!current)
            continue;
        const qsizetype equals = line.indexOf(kEquals);
        if (equals < 0) {
            current->entries.push_back(Entry{line.toString(), QString(), false});
            continue;
        }
        const QString key = trimmed(line.first(equals)).toString();
        // The first of repeated keys is the one read and written; the others
        // stay in the file as they were.
        const QString foldedKey = folded(key);
        if (!current->index.contains(foldedKey))
            current->index.insert(foldedKey, qsizetype(current->entries.size()));
        current->entries.push_back(Entry{key, trimmed(line.sliced(equals + 1)).toString(), true});
    }
}

QByteArray TmyIniFile::Text() const
{
    QString text;
    for (const Section& section : m_sections) {
        text += u'[';
        text += section.name;
        text += u"]\r\n";
        for (const Entry& entry : section.entries) {
            text += entry.key;
            if (entry.hasValue) {
                text += kEquals;
                text += entry.value;
            }
            text += u"\r\n";
        }
        text += u"\r\n";
    }
    return Windows1251::encode(text);
}

bool TmyIniFile::UpdateFile()
{
    // The document is written beside the file and renamed over it, so a failed
    // write leaves the previous file whole. Unbuffered, because a short write
    // (a full disk) is seen only by the write itself: a buffered flush would let
    // the commit succeed with a truncated file.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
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

const TmyIniFile::Section* TmyIniFile::findSection(const QString& name) const
{
    const auto found = m_sectionIndex.constFind(folded(name));
    return found == m_sectionIndex.cend() ? nullptr : &m_sections[*found];
}

TmyIniFile::Section& TmyIniFile::sectionForWriting(const QString& name)
{
    const QString line = singleLine(name);
    const QString foldedName = folded(line);
    const auto found = m_sectionIndex.constFind(foldedName);
    if (found != m_sectionIndex.cend())
        return m_sections[*found];
    m_sectionIndex.insert(foldedName, qsizetype(m_sections.size()));
    m_sections.push_back(Section{line, {}, {}});
    return m_sections.back();
}

const TmyIniFile::Entry* TmyIniFile::findEntry(const QString& section, const QString& key) const
{
    const Section* found = findSection(section);
    if (!found)
        return nullptr;
    const auto entry = found->index.constFind(folded(key));
    return entry == found->index.cend() ? nullptr : &found->entries[*entry];
}
