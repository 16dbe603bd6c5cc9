#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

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

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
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

    // Replaces the file atomically; false (with ErrorString) when it could not be
    // written, in which case the previous file stays as it was.
    bool UpdateFile();
    QString ErrorString() const { return m_errorString; }

private:
    struct Entry
    {
        QString key;   // the whole line when it holds no '='
        QString value;
        bool hasValue = true;
    };
    struct Section
    {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, qsizetype> index; // folded key -> entry
    };

    const Section* findSection(const QString& name) const;
    Section& sectionForWriting(const QString& name);
    const Entry* findEntry(const QString& section, const QString& key) const;

    QString m_fileName;
    std::vector<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // folded name -> section
    QString m_errorString;
    bool m_readable = true;
};
