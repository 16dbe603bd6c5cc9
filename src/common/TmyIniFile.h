// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <vector>

class QFile;

// An ini document held in memory: the whole file is read when the object is
// made and written back in one piece by UpdateFile. Sections and keys keep their
// order; names match without regard to case (Windows-1251 rules, Cyrillic too).
// Files are Windows-1251 with CR LF line ends and no byte-order mark.
//
// The document keeps the file's bytes as they were read and describes every
// name and value by its place in them, so loading allocates nothing per key and
// a document takes less than twice its file's size. Names are compared and
// hashed through the code page's upper-case table, never as folded copies. The
// keys of a section lie side by side; a short section is searched key by key,
// only a long one is hashed. Writing sends the file the document's own bytes
// wherever they already read as the output, without a copy of the whole text.
class TmyIniFile final
{
public:
    // Reads the file; a missing file reads as empty. IsReadable tells whether an
    // existing file could not be read.
    explicit TmyIniFile(QString fileName);
    // Reads only the named sections, for a reader that needs no others: a huge
    // file costs one look at each line and the memory of these sections. Such a
    // document is never written back: UpdateFile refuses it.
    TmyIniFile(QString fileName, const QStringList& onlySections);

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

    // A section or key name in the file's code page, encoded once by a reader or
    // writer that uses it for many look-ups: those then neither encode nor
    // allocate. Names match as they do by text, without regard to case.
    class Name final
    {
    public:
        explicit Name(QStringView name);
        // The stem followed by the decimal number: "ТОВАР_#" and 12 give "ТОВАР_#12".
        Name(const Name& stem, int number);

        QByteArrayView bytes() const { return QByteArrayView(m_bytes.data(), m_bytes.size()); }

    private:
        friend class TmyIniFile;
        QVarLengthArray<char, 64> m_bytes;
        bool m_hasLineBreak = false;
    };

    // A section found once, for reading or writing many of its keys; one made
    // by default is none. It stays valid until a section is erased or the text
    // replaced.
    class SectionId final
    {
    public:
        SectionId() = default;
        bool exists() const { return m_index != kNone; }

    private:
        friend class TmyIniFile;
        explicit SectionId(quint32 index) : m_index(index) {}
        quint32 m_index = kNone;
    };
    SectionId FindSection(const Name& section) const;
    // The section, added at the end when it does not exist.
    SectionId SectionForWriting(const Name& section);
    // The same as the calls by text, into value; a missing section or key gives
    // defaultValue. A value that already reads so is left as it is; the texts
    // these reads make share large blocks, so thousands of them cost few
    // allocations (a text kept keeps its block).
    void ReadString(SectionId section, const Name& key, const QString& defaultValue,
                    QString& value) const;
    void ReadMarkedString(SectionId section, const Name& key, const QString& defaultValue,
                          QString& value) const;
    void WriteString(SectionId section, const Name& key, QStringView value);
    void WriteMarkedString(SectionId section, const Name& key, QStringView value);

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
    // keeps its permissions; a new one is made as asked. A writable file in a
    // folder the user may not write to is rewritten in place, once the disk has
    // room for all of it.
    bool UpdateFile(NewFile newFile = NewFile::AsTheSystemMakesIt);
    QString ErrorString() const { return m_errorString; }

private:
    static constexpr quint32 kNone = 0xFFFFFFFFu;

    bool updateInPlace();

    // A run of bytes in m_bytes.
    struct Span
    {
        quint32 offset = 0;
        quint32 size = 0;
    };
    struct Entry
    {
        Span key;   // the whole line when it holds no '='
        Span value; // offset kNone: a line without '='
    };
    // The keys of a section are m_entries[first, first + count); the slots up to
    // first + room are its own to grow into.
    struct Section
    {
        Span name;
        quint32 first = 0;
        quint32 count = 0;
        quint32 room = 0;
    };
    // Open addressing over entry or section numbers (+1, 0 is free).
    struct Index
    {
        std::vector<quint32> slots;
        quint32 used = 0;
    };

    bool openFile(QFile& file);
    void readNamedSections(QFile& file, const QStringList& onlySections);
    void parse(QByteArray bytes);
    // Adds the lines of text; only, when given, names the sections kept.
    // current is the section the lines before text belong to.
    void parseLines(QByteArrayView text, quint32& current, const QList<QByteArray>* only);
    // Hands the document to put in file order, piece by piece: the bytes of a
    // name or a value, or the brackets, '=' and line ends between them.
    template <typename Put>
    void forEachPiece(Put&& put) const;
    QByteArrayView bytesOf(Span span) const;
    QString textOf(Span span) const;
    Span append(QByteArrayView bytes);
    Span spanOf(QByteArrayView bytes); // appended unless it lies in m_bytes already

    quint32 findSection(QByteArrayView name) const;
    quint32 findSection(QByteArrayView name, quint64 hash) const;
    quint32 findEntry(quint32 section, QByteArrayView key) const;
    const Entry* findEntry(const QString& section, const QString& key) const;
    const Entry* findEntry(SectionId section, const Name& key) const;
    quint32 sectionForWriting(QByteArrayView name);
    void appendEntry(quint32 section, Span key, Span value);
    void writeValue(quint32 section, QByteArrayView key, QByteArrayView value);
    void writeMarkedValue(quint32 section, QByteArrayView key, QStringView value);
    void moveToEnd(quint32 section);
    void setValue(Entry& entry, QByteArrayView value);

    quint64 entryHash(quint32 section, QByteArrayView key) const;
    static bool isHashed(const Section& section);
    void hashKeys(quint32 section);
    void hashIfFirst(quint32 section, quint32 entry);
    void insertEntry(quint32 section, quint32 entry);
    void rehashEntries();
    void insertSection(quint32 section);
    void insertSection(quint32 section, quint64 hash);
    static void grow(Index& index, quint32 wanted);
    // The keys of every section side by side without gaps, hashed afresh; with
    // bytesToo the bytes too are laid out afresh in document order.
    void layOut(bool bytesToo);
    void clear();

    QString m_fileName;
    QByteArray m_bytes;
    quint64 m_unusedBytes = 0; // replaced values still in m_bytes
    std::vector<Section> m_sections;
    std::vector<Entry> m_entries;
    quint64 m_keptEntries = 0; // the entries of all sections; the others are gaps
    Index m_sectionIndex;
    Index m_entryIndex; // the first entry of each key of every hashed section
    QString m_errorString;
    bool m_readable = true;
    bool m_partial = false;
};
