#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// Section and key names compare as the code page upper-cases them.
namespace IniNames {
bool FoldedEqual(QStringView left, QStringView right);
size_t FoldedHash(QStringView name, size_t seed);
} // namespace IniNames

// An ini document held in memory: the whole file is read when the object is
// made and written back in one piece by UpdateFile. Sections and keys keep their
// order; names match without regard to case (Windows-1251 rules, Cyrillic too).
// Files are Windows-1251 with CR LF line ends and no byte-order mark.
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
    struct Entry
    {
        QString key; // the whole line when it holds no '='
        QString value;
        bool hasValue = true;
    };
    struct Section
    {
        QString name;
        std::vector<Entry> entries;
    };
    // A name that hashes and compares upper-cased, without making an upper-cased copy.
    struct FoldedName
    {
        QStringView text;
        friend bool operator==(FoldedName left, FoldedName right)
        {
            return IniNames::FoldedEqual(left.text, right.text);
        }
        friend size_t qHash(FoldedName name, size_t seed)
        {
            return IniNames::FoldedHash(name.text, seed);
        }
    };
    // A key of one section; the key's text lives in the section's entry.
    struct EntryName
    {
        qsizetype section;
        FoldedName key;
        friend bool operator==(const EntryName& left, const EntryName& right)
        {
            return left.section == right.section && left.key == right.key;
        }
        friend size_t qHash(const EntryName& name, size_t seed)
        {
            return qHash(name.key, qHash(name.section, seed));
        }
    };

    const Entry* findEntry(const QString& section, const QString& key) const;
    qsizetype findSection(QStringView name) const; // -1 when absent
    qsizetype sectionForWriting(const QString& name);
    void appendEntry(qsizetype section, Entry entry);
    void indexFirst(const EntryName& name, qsizetype position);
    void rebuildIndex();

    QString m_fileName;
    std::vector<Section> m_sections;
    // Both indexes view names stored in m_sections; std::vector moves keep the
    // QString data where it is, so the views stay valid as sections are added.
    QHash<FoldedName, qsizetype> m_sectionIndex;
    QHash<EntryName, qsizetype> m_entryIndex; // the first entry of each key
    QString m_errorString;
    bool m_readable = true;
};
