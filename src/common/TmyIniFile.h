#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// An ini document held in memory: the whole file is read when the object is
// made and written back in one piece by UpdateFile. Sections and keys keep their
// order; names match without regard to case (Windows-1251 rules, Cyrillic too).
// Files are Windows-1251 with CR LF line ends and no byte-order mark.
//
// The document keeps the file's bytes as they were read and describes every
// name and value by its place in them, so loading allocates nothing per key and
// a document takes about twice its file's size; names are compared and hashed
// through the code page's upper-case table, never as folded copies.
class TmyIniFile final
{
public:
    // Reads the file; a missing file reads as empty. IsReadable tells whether an
    // existing file could not be read.
    explicit TmyIniFile(QString fileName);

    const QString& FileName() const { return m_fileName; }
    bool IsReadable() const { return m_readable; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& key, const QString& value);

    // A value kept between two DEL (0x7F) characters; a value written by hand
    // without the markers is taken as it stands.
    QString ReadMarkedString(const QString& section, const QString& key,
                             const QString& defaultValue) const;
    void WriteMarkedString(const QString& section, const QString& key, const QString& value);

    qint32 ReadInteger(const QString& section, const QString& key, qint32 defaultValue) const;
    void WriteInteger(const QString& section, const QString& key, qint32 value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // the key names, in order
    void EraseSection(const QString& section);

    // Parses ini text (Windows-1251 bytes), replacing the document.
    void SetText(QByteArrayView bytes);
    // The document as file bytes.
    QByteArray Text() const;

    enum class NewFile
    {
        AsTheSystemMakesIt,
        OwnerOnly, // for files that hold passwords
    };
    // Replaces the file atomically; false (with ErrorString) when it could not be
    // written, in which case the previous file stays as it was. An existing file
    // keeps its permissions; a new one is made as asked.
    bool UpdateFile(NewFile newFile = NewFile::AsTheSystemMakesIt);
    QString ErrorString() const { return m_errorString; }

private:
    static constexpr quint32 kNone = 0xFFFFFFFFu;

    // A run of bytes in m_bytes.
    struct Span
    {
        quint32 offset = 0;
        quint32 size = 0;
    };
    struct Entry
    {
        Span key;            // the whole line when it holds no '='
        Span value;          // offset kNone: a line without '='
        quint32 section = 0;
        quint32 next = kNone; // the next entry of the same section
    };
    struct Section
    {
        Span name;
        quint32 first = kNone;
        quint32 last = kNone;
    };
    // Open addressing over entry or section numbers (+1, 0 is free).
    struct Index
    {
        std::vector<quint32> slots;
        quint32 used = 0;
    };

    void parse(QByteArray bytes);
    QByteArrayView bytesOf(Span span) const;
    QString textOf(Span span) const;
    Span append(QByteArrayView bytes);

    quint32 findSection(QByteArrayView name) const;
    quint32 findEntry(quint32 section, QByteArrayView key) const;
    const Entry* findEntry(const QString& section, const QString& key) const;
    quint32 sectionForWriting(QByteArrayView name);
    quint32 linkEntry(quint32 section, Span key, Span value); // not indexed yet
    void appendEntry(quint32 section, Span key, Span value);
    void indexFirst(quint32 entry);
    void indexEntries();
    void setValue(Entry& entry, QByteArrayView value);

    quint64 entryHash(quint32 section, QByteArrayView key) const;
    void insertSection(quint32 section);
    void insertEntry(quint32 entry);
    static void grow(Index& index, quint32 wanted);
    void rebuild(); // lays the bytes out afresh in document order and re-indexes
    void clear();

    QString m_fileName;
    QByteArray m_bytes;
    quint64 m_unusedBytes = 0; // replaced values still in m_bytes
    std::vector<Section> m_sections;
    std::vector<Entry> m_entries;
    Index m_sectionIndex;
    Index m_entryIndex; // the first entry of each key of a section
    QString m_errorString;
    bool m_readable = true;
};
