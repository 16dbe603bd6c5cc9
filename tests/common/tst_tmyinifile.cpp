// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileContents.h"
#include "FileSizeLimit.h"
#include "common/TmyIniFile.h"
#include "common/Windows1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Checks the INI document TmyIniFile, from its reading rules to the bytes it writes and its
// behaviour on a full disk. A test writes bytes to m_file and opens a document on them, or builds
// one from a missing file. Changes live in memory, visible through the read calls and Text(),
// until UpdateFile() writes them; a second document then rereads the file. Most rules are tried
// twice, with plain texts and with Name and SectionId prepared by the caller. Bytes are in
// Windows-1251, so texts pass through Windows1251::encode() on their way into a file.
const QString kMissing = u"<default>"_s;
// The byte that WriteMarkedString() puts before and after a value.
const QChar kDel = QChar(0x7F);

// Changes made to a document read from a file the program wrote.
enum class Change
{
    None,
    // The document's bytes must not change, although the names are given in another case.
    SameValuesAgain,
    ValuesShortened,
    ValuesLengthened,
    KeyAddedToEverySection,
    FirstSectionErased,
};

// The goods-base like text of sections "ITEM_n" with keys Name, Code and Price,
// as the program writes it, with a change applied. Some hundred kilobytes: far
// more than is written in one block.
constexpr int kLargeSections = 4000;

// Builds the text that the document must have after a change, without using TmyIniFile. With
// Change::None it is also the input, so it has to be kept in step with applyChange().
QByteArray largeText(Change change)
{
    QByteArray text;
    for (int item = 1; item <= kLargeSections; ++item) {
        if (change == Change::FirstSectionErased && item == 1)
            continue;
        const QByteArray number = QByteArray::number(item);
        QByteArray name = "Item number " + number + " of the list";
        // Only items 3, 6, 9 and so on change, so changed and unchanged values alternate: "Item
        // number 3 of the list" becomes "Item 3".
        if (change == Change::ValuesShortened && item % 3 == 0)
            name = "Item " + number;
        if (change == Change::ValuesLengthened && item % 3 == 0)
            name += ", now with a longer name";
        // 4600000000000 does not fit into 32 bits, so the sum is a 64-bit number: item 1 gets the
        // code 4600000000001.
        text += "[ITEM_" + number + "]\r\nName=" + name +
                "\r\nCode=" + QByteArray::number(4600000000000 + item) + "\r\nPrice=" + number +
                ".50\r\n";
        if (change == Change::KeyAddedToEverySection)
            text += "Added=" + number + "\r\n";
        text += "\r\n";
    }
    return text;
}

// Makes in the document what largeText() makes in its text. Sections are asked for as item_n while
// the file has ITEM_n, so each write also depends on matching without case.
void applyChange(TmyIniFile& ini, Change change)
{
    for (int item = 1; item <= kLargeSections; ++item) {
        const QString section = u"item_"_s + QString::number(item);
        const QString number = QString::number(item);
        switch (change) {
        case Change::None:
            // Nothing to do for any item, so the first turn ends the loop; erasing the first
            // section ends it in the same way.
            return;
        case Change::SameValuesAgain:
            ini.WriteString(section, u"NAME"_s, u"Item number "_s + number + u" of the list"_s);
            break;
        case Change::ValuesShortened:
            if (item % 3 == 0)
                ini.WriteString(section, u"Name"_s, u"Item "_s + number);
            break;
        case Change::ValuesLengthened:
            if (item % 3 == 0)
                ini.WriteString(section, u"Name"_s,
                                u"Item number "_s + number +
                                    u" of the list, now with a longer name"_s);
            break;
        case Change::KeyAddedToEverySection:
            // A new key goes behind the last one of its section, which is Price; largeText() adds
            // it at the same place.
            ini.WriteString(section, u"Added"_s, number);
            break;
        case Change::FirstSectionErased:
            ini.EraseSection(u"ITEM_1"_s);
            return;
        }
    }
}

} // namespace

// Qt Test calls init() before each data row too, so even the rows of one table do not share a
// file.
class TestTmyIniFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void readingConventions_data();
    void readingConventions();
    void lineEndsAndEqualsAnywhere_data();
    void lineEndsAndEqualsAnywhere();
    void documentWrittenBack_data();
    void documentWrittenBack();
    void markedStrings_data();
    void markedStrings();
    void markedStringWritten();
    void integers_data();
    void integers();
    void namesMatchWithoutCase_data();
    void namesMatchWithoutCase();
    void namesByNameMatchWithoutCase_data();
    void namesByNameMatchWithoutCase();
    void valuesWrittenInTheCodePage_data();
    void valuesWrittenInTheCodePage();
    void writingByName_data();
    void writingByName();
    void valuesReadByNameAreTextsOfTheirOwn();
    void orderKept();
    void eraseSection();
    void goldenBytes();
    void foreignSectionsAndKeysKeptOnUpdate();
    void lineBreaksStayInsideTheirValue();
    void missingFileReadsEmpty();
    void folderIsNotReadable();
    void failedWrite_data();
    void failedWrite();
    void failedWriteKeepsOldFile();
    void largeDocumentWrittenAsChanged_data();
    void largeDocumentWrittenAsChanged();
    void diskFullInsideLargeDocument_data();
    void diskFullInsideLargeDocument();
    void manySectionsRoundTrip();
    void longSectionsWrittenInTurn();
    void namedSectionsOnly_data();
    void namedSectionsOnly();
    void namedSectionsAcrossBlocks();
    void namedSectionsNotWrittenBack();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void TestTmyIniFile::init()
{
    // Each test gets a folder of its own, so it sees only its own files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Only a path so far: a document opened on it before anything is written starts from a missing
    // file.
    m_file = m_dir->filePath(u"test.ini"_s);
}

void TestTmyIniFile::readingConventions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << u"[S]\r\nK=v\r\n"_s << u"S"_s << u"K"_s << u"v"_s;
    // Blanks are cut off at both ends of the name, key and value, but the two inside "v w" stay.
    QTest::newRow("blanks around lines and =")
        << u"  [S]  \r\n \t K \t=  v w  \r\n"_s << u"S"_s << u"K"_s << u"v w"_s;
    QTest::newRow("blanks inside the brackets")
        << u"[  S  ]\r\nK=v"_s << u"S"_s << u"K"_s << u"v"_s;
    // Only the first = of a line divides it, so a value may contain more of them.
    QTest::newRow("split at the first =") << u"[S]\r\nK=a=b\r\n"_s << u"S"_s << u"K"_s << u"a=b"_s;
    QTest::newRow("empty value") << u"[S]\r\nK=\r\n"_s << u"S"_s << u"K"_s << QString();
    QTest::newRow("comment skipped")
        << u"[S]\r\n;K=1\r\n  ; K=2\r\nK=3\r\n"_s << u"S"_s << u"K"_s << u"3"_s;
    // kMissing is handed over as the default. Getting it back means that there is no such key,
    // unlike the empty value two rows above.
    QTest::newRow("lines before the first section ignored")
        << u"K=1\r\n[S]\r\n"_s << u"S"_s << u"K"_s << kMissing;
    // k is the same key as K, and the earlier value counts.
    QTest::newRow("first of repeated keys")
        << u"[S]\r\nK=1\r\nk=2\r\n"_s << u"S"_s << u"K"_s << u"1"_s;
    QTest::newRow("line without = is no value")
        << u"[S]\r\nK\r\n"_s << u"S"_s << u"K"_s << kMissing;
    // [a] continues [A], so L=3 is found there, although [B] stands between them with an L of its
    // own.
    QTest::newRow("repeated section joins the first")
        << u"[A]\r\nK=1\r\n[B]\r\nL=2\r\n[a]\r\nL=3\r\nK=4\r\n"_s << u"A"_s << u"L"_s << u"3"_s;
    // The line X=0 comes before K, so a line end that is not recognised would make K part of
    // another value.
    QTest::newRow("LF line ends") << u"[S]\nX=0\nK=v\n"_s << u"S"_s << u"K"_s << u"v"_s;
    QTest::newRow("CR line ends") << u"[S]\rX=0\rK=v\r"_s << u"S"_s << u"K"_s << u"v"_s;
    QTest::newRow("no line end at the end") << u"[S]\r\nK=v"_s << u"S"_s << u"K"_s << u"v"_s;
    QTest::newRow("empty lines") << u"\r\n\r\n[S]\r\n\r\n\r\nK=v\r\n\r\n"_s << u"S"_s << u"K"_s
                                 << u"v"_s;
    // K still belongs to S, because the lone bracket does not close the section before it.
    QTest::newRow("[ alone opens no section")
        << u"[S]\r\n[\r\nK=v\r\n"_s << u"S"_s << u"K"_s << u"v"_s;
    // QString::trimmed() would remove U+00A0 as a blank. It has to stay, and so does DEL, which
    // marks strings.
    QTest::newRow("DEL and no-break space are not blanks")
        << u"[S]\r\nK= \u00A0\u007Fv\u007F \r\n"_s << u"S"_s << u"K"_s << u"\u00A0\u007Fv\u007F"_s;
    QTest::newRow("Cyrillic, Windows-1251")
        << u"[ТОВАР_#7]\r\nЦена = 15.50\r\n"_s << u"ТОВАР_#7"_s << u"Цена"_s << u"15.50"_s;
    // The 128 bytes from 0x80 to 0xFF, decoded because the column holds text. The counter is an
    // int, as a char could not go beyond 0xFF to end the loop.
    QByteArray upperHalf;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        upperHalf += char(byte);
    const QString everyCharacter = u"ASCII "_s + Windows1251::decode(upperHalf);
    QTest::newRow("every character of the upper half")
        << u"[S]\r\nK="_s + everyCharacter + u"\r\n"_s << u"S"_s << u"K"_s << everyCharacter;
}

void TestTmyIniFile::readingConventions()
{
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    QVERIFY(WriteBytes(m_file, Windows1251::encode(text)));
    const TmyIniFile ini(m_file);
    QVERIFY(ini.IsReadable());
    QCOMPARE(ini.ReadString(section, key, kMissing), value);
    // The two calls have to agree: the default is returned exactly when the key does not exist.
    QCOMPARE(ini.ValueExists(section, key), value != kMissing);

    // A read by Name gives the same, into a value that held something else.
    QString read = u"held before"_s;
    // The target already holds text, which has to be replaced in each case, by an empty value or
    // the default too.
    ini.ReadString(ini.FindSection(TmyIniFile::Name(section)), TmyIniFile::Name(key), kMissing,
                   read);
    QCOMPARE(read, value);
}

// Lines are looked at several bytes at a time: the '=' and the line end are
// found wherever they stand in a line, after Cyrillic letters too.
void TestTmyIniFile::lineEndsAndEqualsAnywhere_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("lineEnd");

    // Cyrillic letters, whose bytes lie above 0x7F, stand beside ASCII ones, so both kinds come
    // directly before the = and the line end.
    const QString letters = u"ЯkёЁ1я_Z"_s;
    for (const QString& lineEnd : {u"\r\n"_s, u"\n"_s, u"\r"_s}) {
        // Eighteen lengths in a row move the = and the line end through each position of a group
        // of 8 or 16 bytes.
        for (int length = 1; length <= 18; ++length) {
            QString key;
            for (int i = 0; i < length; ++i)
                key += letters[i % letters.size()];
            QTest::addRow("key of %d, line end %d bytes", length, int(lineEnd.size()))
                << key << lineEnd;
        }
    }
}

void TestTmyIniFile::lineEndsAndEqualsAnywhere()
{
    QFETCH(QString, key);
    QFETCH(QString, lineEnd);

    // The value has more = signs than the one that divides the line. For the key "Яk" the whole
    // line is "Яk=Яk=x=Яk".
    const QString value = key.left(3) + u"=x="_s + key;
    // Behind the wanted line comes one that starts with the same key but has no =, and section T
    // repeats the key. The last line has no line end.
    const QString text = u"[S]"_s + lineEnd + key + u"="_s + value + lineEnd + key + u"2"_s +
                         lineEnd + u"Next="_s + key + lineEnd + u"[T]"_s + lineEnd + key + u"=t"_s;
    QVERIFY(WriteBytes(m_file, Windows1251::encode(text)));
    const TmyIniFile ini(m_file);
    QCOMPARE(ini.ReadSections(), (QStringList{u"S"_s, u"T"_s}));
    QCOMPARE(ini.ReadString(u"S"_s, key, kMissing), value);
    QCOMPARE(ini.ReadString(u"S"_s, u"Next"_s, kMissing), key);
    QCOMPARE(ini.ReadString(u"T"_s, key, kMissing), u"t"_s);
    // Whichever line end was read, CR LF is written, the line without = is kept, and a blank line
    // closes each section.
    QCOMPARE(ini.Text(), Windows1251::encode(u"[S]\r\n"_s + key + u"="_s + value + u"\r\n"_s + key +
                                             u"2\r\nNext="_s + key + u"\r\n\r\n[T]\r\n"_s + key +
                                             u"=t\r\n\r\n"_s));
}

void TestTmyIniFile::documentWrittenBack_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written");

    // Lines before the first section and comments are lost on writing, blanks round names and
    // values go, and runs of empty lines become one at the end of the section.
    QTest::newRow("normalised layout")
        << "junk\r\n  [S]\r\n; comment\r\n  K  =  v  \n\n\n[T]\r\nA=1"_ba
        << "[S]\r\nK=v\r\n\r\n[T]\r\nA=1\r\n\r\n"_ba;
    QTest::newRow("line without = kept as it was") << "[S]\r\nA=1\r\n  a lone line \r\nB=2\r\n"_ba
                                                   << "[S]\r\nA=1\r\na lone line\r\nB=2\r\n\r\n"_ba;
    // Reading uses only the first K, but writing keeps both lines.
    QTest::newRow("repeated keys kept") << "[S]\r\nK=1\r\nK=2\r\n"_ba
                                        << "[S]\r\nK=1\r\nK=2\r\n\r\n"_ba;
    QTest::newRow("empty section") << "[S]\r\n[T]\r\n"_ba
                                   << "[S]\r\n\r\n[T]\r\n\r\n"_ba;
    QTest::newRow("nothing") << ""_ba
                             << ""_ba;
    // EF BB BF marks the text as UTF-8. D0 81 and D0 B6 are Ё and ж there, which become A8 and E6
    // in Windows-1251.
    QTest::newRow("UTF-8 with byte-order mark") << "\xEF\xBB\xBF[S]\r\nK=\xD0\x81\xD0\xB6\r\n"_ba
                                                << "[S]\r\nK=\xA8\xE6\r\n\r\n"_ba;
    // FF FE marks little-endian UTF-16, where 16 04 is U+0416, the letter Ж, written as C6. The
    // _ba literal knows its length, so the zero bytes do not end it.
    QTest::newRow("UTF-16 with byte-order mark") << "\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\x16\x04"_ba
                                                 << "[S]\r\nK=\xC6\r\n\r\n"_ba;
    // 0x98 has no character assigned in Windows-1251, and still has to come back as the same byte.
    QTest::newRow("all high bytes") << "[\x80\x98\xA0\xFF]\r\n\xB9=\x7F\xB8\x7F\r\n"_ba
                                    << "[\x80\x98\xA0\xFF]\r\n\xB9=\x7F\xB8\x7F\r\n\r\n"_ba;
}

void TestTmyIniFile::documentWrittenBack()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);

    QVERIFY(WriteBytes(m_file, text));
    TmyIniFile ini(m_file);
    // Text() shows the bytes before they are written; the file must then hold the same ones.
    QCOMPARE(ini.Text(), written);
    QVERIFY2(ini.UpdateFile(), qPrintable(ini.ErrorString()));
    QCOMPARE(ReadBytes(m_file), written);
}

void TestTmyIniFile::markedStrings_data()
{
    QTest::addColumn<QString>("stored"); // kMissing: no key at all
    QTest::addColumn<QString>("read");

    const QString del(kDel);
    QTest::newRow("marked") << del + u"COM3"_s + del << u"COM3"_s;
    QTest::newRow("two DEL: empty") << del + del << QString();
    // This DEL is first and last character at once, and must not be taken off as both markers.
    QTest::newRow("one DEL: itself") << del << del;
    // Only the outer pair is removed, so a value may itself consist of DEL.
    QTest::newRow("three DEL: the middle one") << del + del + del << del;
    QTest::newRow("unmarked: as written") << u"COM5"_s << u"COM5"_s;
    QTest::newRow("marker on one side only") << del + u"COM5"_s << del + u"COM5"_s;
    QTest::newRow("empty value") << QString() << QString();
    // The default is for a missing key only; the empty value above is read as empty.
    QTest::newRow("missing: default") << kMissing << u"default"_s;
    QTest::newRow("marked Cyrillic") << del + u"Тест ё"_s + del << u"Тест ё"_s;
}

void TestTmyIniFile::markedStrings()
{
    QFETCH(QString, stored);
    QFETCH(QString, read);

    // Other=1 gives the section a key, so in the row without K it is the key that is missing and
    // not the section.
    QString text = u"[S]\r\nOther=1\r\n"_s;
    if (stored != kMissing)
        text += u"K="_s + stored + u"\r\n"_s;
    QVERIFY(WriteBytes(m_file, Windows1251::encode(text)));
    const TmyIniFile ini(m_file);
    QCOMPARE(ini.ReadMarkedString(u"S"_s, u"K"_s, u"default"_s), read);

    // By Name the same; a section that does not exist gives the default too.
    QString value = u"held before"_s;
    ini.ReadMarkedString(ini.FindSection(TmyIniFile::Name(u"s")), TmyIniFile::Name(u"k"),
                         u"default"_s, value);
    QCOMPARE(value, read);
    // FindSection() also returns an id when there is no such section, and that id may be passed on
    // to a read.
    ini.ReadMarkedString(ini.FindSection(TmyIniFile::Name(u"None")), TmyIniFile::Name(u"K"),
                         u"default"_s, value);
    QCOMPARE(value, u"default"_s);
}

void TestTmyIniFile::markedStringWritten()
{
    TmyIniFile ini(m_file);
    ini.WriteMarkedString(u"S"_s, u"Name"_s, u"COM3"_s);
    // An empty text is stored as two markers in a row.
    ini.WriteMarkedString(u"S"_s, u"Empty"_s, QString());
    ini.WriteMarkedString(u"S"_s, u"Spaced"_s, u" a "_s);
    // The literal is split only before COM3, as C would be read as part of the hex escape. The
    // blank of " a " ends the escape by itself.
    QCOMPARE(ini.Text(), "[S]\r\nName=\x7F"
                         "COM3\x7F\r\nEmpty=\x7F\x7F\r\nSpaced=\x7F a \x7F\r\n\r\n"_ba);
    QVERIFY(ini.UpdateFile());

    // The markers keep the blanks of a value that a plain value would lose.
    const TmyIniFile reread(m_file);
    QCOMPARE(reread.ReadMarkedString(u"S"_s, u"Name"_s, u"x"_s), u"COM3"_s);
    QCOMPARE(reread.ReadMarkedString(u"S"_s, u"Empty"_s, u"x"_s), QString());
    QCOMPARE(reread.ReadMarkedString(u"S"_s, u"Spaced"_s, u"x"_s), u" a "_s);
}

void TestTmyIniFile::integers_data()
{
    QTest::addColumn<QString>("stored"); // kMissing: no key at all
    QTest::addColumn<int>("read");

    QTest::newRow("decimal") << u"19200"_s << 19200;
    QTest::newRow("negative") << u"-5"_s << -5;
    // The sign is accepted on reading, but the write in integers() stores plain 7.
    QTest::newRow("plus sign") << u"+7"_s << 7;
    QTest::newRow("blanks around") << u"  42  "_s << 42;
    QTest::newRow("largest") << u"2147483647"_s << 2147483647;
    QTest::newRow("smallest") << u"-2147483648"_s << -2147483647 - 1;
    // One more than the largest int gives the default and does not wrap round to -2147483648.
    QTest::newRow("too large: default") << u"2147483648"_s << -1;
    QTest::newRow("letters: default") << u"abc"_s << -1;
    QTest::newRow("trailing letters: default") << u"12abc"_s << -1;
    QTest::newRow("decimal point: default") << u"1.5"_s << -1;
    QTest::newRow("blank inside: default") << u"1 000"_s << -1;
    QTest::newRow("empty: default") << QString() << -1;
    QTest::newRow("missing: default") << kMissing << -1;
}

void TestTmyIniFile::integers()
{
    QFETCH(QString, stored);
    QFETCH(int, read);

    QString text = u"[S]\r\n"_s;
    if (stored != kMissing)
        text += u"K="_s + stored + u"\r\n"_s;
    QVERIFY(WriteBytes(m_file, Windows1251::encode(text)));
    TmyIniFile ini(m_file);
    QCOMPARE(ini.ReadInteger(u"S"_s, u"K"_s, -1), read);

    // In the rows that fell back to the default, this replaces the unusable text by -1, or adds
    // the missing key.
    ini.WriteInteger(u"S"_s, u"K"_s, read);
    QCOMPARE(ini.ReadString(u"S"_s, u"K"_s, kMissing), QString::number(read));
    // The default is now 0, so a -1 can only come from the document.
    QCOMPARE(ini.ReadInteger(u"S"_s, u"K"_s, 0), read);
}

void TestTmyIniFile::namesMatchWithoutCase_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("asked");

    QTest::newRow("Latin") << u"COM_PORT"_s << u"com_Port"_s;
    QTest::newRow("Cyrillic") << u"Наименование"_s << u"НАИМЕНОВАНИЕ"_s;
    // Ё and ё lie outside the run from А to я, in Unicode as in the code page, so a fixed distance
    // between capital and small letters does not fit them.
    QTest::newRow("ё") << u"Ёлка"_s << u"ёлКА"_s;
    QTest::newRow("signs and digits") << u"ТОВАР_#6000"_s << u"товар_#6000"_s;
}

void TestTmyIniFile::namesMatchWithoutCase()
{
    QFETCH(QString, written);
    QFETCH(QString, asked);

    TmyIniFile ini(m_file);
    // The same spelling serves as section and key, so one row tries both kinds of name.
    ini.WriteString(written, written, u"1"_s);
    QVERIFY(ini.SectionExists(asked));
    QCOMPARE(ini.ReadString(asked, asked, kMissing), u"1"_s);

    // Writing under the other spelling replaces the value and keeps the first spelling.
    ini.WriteString(asked, asked, u"2"_s);
    QCOMPARE(ini.ReadSections(), QStringList{written});
    QCOMPARE(ini.ReadSection(asked), QStringList{written});
    QCOMPARE(ini.ReadString(written, written, kMissing), u"2"_s);

    QVERIFY(ini.UpdateFile());
    const TmyIniFile reread(m_file);
    QCOMPARE(reread.ReadString(asked, asked, kMissing), u"2"_s);
    // Letters that are not a case pair are different names.
    QVERIFY(!reread.SectionExists(written + u"ў"_s));
}

// The same names looked up by Name, in a short section (searched key by key)
// and in a long one (hashed).
void TestTmyIniFile::namesByNameMatchWithoutCase_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("otherKeys");

    const auto addRows = [](const char* sectionLength, int otherKeys) {
        const QList<std::pair<QString, QString>> names = {
            {u"COM_PORT"_s, u"com_Port"_s},
            {u"Наименование"_s, u"НАИМЕНОВАНИЕ"_s},
            {u"Ёлка"_s, u"ёлКА"_s},
            {u"ТОВАР_#6000"_s, u"товар_#6000"_s},
        };
        for (const auto& [written, asked] : names) {
            QTest::addRow("%s, %s section", qPrintable(written), sectionLength)
                << written << asked << otherKeys;
        }
    };
    // With the key looked for, the short section has 3 keys and the long one 21.
    addRows("short", 2);
    addRows("long", 20);
}

void TestTmyIniFile::namesByNameMatchWithoutCase()
{
    QFETCH(QString, written);
    QFETCH(QString, asked);
    QFETCH(int, otherKeys);

    TmyIniFile ini(m_file);
    // The other keys are the wanted name with a number behind it, as COM_PORT0, and come first. A
    // search that compares only the beginning would stop at one of them.
    for (int key = 0; key < otherKeys; ++key)
        ini.WriteString(written, written + QString::number(key), u"other"_s);
    ini.WriteString(written, written, u"1"_s);

    // One Name serves for the section and for the key, in reading and in writing.
    const TmyIniFile::Name askedName(asked);
    const TmyIniFile::SectionId section = ini.FindSection(askedName);
    QVERIFY(section.exists());
    QString value;
    ini.ReadString(section, askedName, kMissing, value);
    QCOMPARE(value, u"1"_s);
    // The key is missing in a section that exists: the default has to replace the "1" that value
    // holds from the read before.
    ini.ReadString(section, TmyIniFile::Name(asked + u"ў"_s), kMissing, value);
    QCOMPARE(value, kMissing);
    QVERIFY(!ini.FindSection(TmyIniFile::Name(written + u"ў"_s)).exists());

    // Writing under the other spelling replaces the value and keeps the first spelling.
    ini.WriteString(ini.SectionForWriting(askedName), askedName, u"2"_s);
    QCOMPARE(ini.ReadSections(), QStringList{written});
    // One more than the other keys: the second write has replaced the value and added no key.
    QCOMPARE(ini.ReadSection(written).size(), otherKeys + 1);
    QCOMPARE(ini.ReadString(written, written, kMissing), u"2"_s);
}

// Names and values are written as the code page has them, whichever way they
// are written: the alphabet's first and last letters, those beside it, signs
// of the upper half, and a character beyond the code page as one '?'.
void TestTmyIniFile::valuesWrittenInTheCodePage_data()
{
    QTest::addColumn<QString>("text");

    // Signs with a meaning in the file are written as they are. A key with = in it would be split
    // when read, so the test compares the written bytes and does not reread them.
    QTest::newRow("ASCII") << u"Name 1=2; [x]"_s;
    QTest::newRow("Cyrillic alphabet")
        << u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя"_s;
    // Ѝ, ѐ and ѝ have no place in Windows-1251, though their neighbours do.
    QTest::newRow("beside the alphabet") << u"ЁЂЃЄЅІЇЈЉЊЋЌЍЎЏѐёђѓєѕіїјљњћќѝўџЏЏѐ"_s;
    QTest::newRow("signs of the upper half") << u"№«»€‰–—… ©®°±µ¶·"_s;
    QTest::newRow("outside the code page") << u"a😀б中Ā"_s;
    // The x between the two halves keeps them from forming a pair, so each half stands alone.
    QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + u"x"_s + QChar(0xDC00);
}

void TestTmyIniFile::valuesWrittenInTheCodePage()
{
    QFETCH(QString, text);

    // encode() is the measure for both ways of writing here; goldenBytes() checks it against bytes
    // written out by hand.
    const QByteArray bytes = Windows1251::encode(text);
    const QByteArray expected = "[S" + bytes + "]\r\nK" + bytes + "=" + bytes + "\r\nM" +
                                bytes + "=\x7F" + bytes + "\x7F\r\n\r\n";
    // Neither document is written to disk, so m_file stays missing and the second one also starts
    // empty.
    TmyIniFile byText(m_file);
    byText.WriteString(u"S"_s + text, u"K"_s + text, text);
    byText.WriteMarkedString(u"S"_s + text, u"M"_s + text, text);
    QCOMPARE(byText.Text(), expected);

    TmyIniFile byName(m_file);
    // The section does not exist yet: SectionForWriting() adds it, and the id stays good for both
    // writes below.
    const TmyIniFile::SectionId section = byName.SectionForWriting(TmyIniFile::Name(u"S"_s + text));
    byName.WriteString(section, TmyIniFile::Name(u"K"_s + text), text);
    byName.WriteMarkedString(section, TmyIniFile::Name(u"M"_s + text), text);
    QCOMPARE(byName.Text(), expected);
}

// Writing by Name and by text make the same bytes, line breaks in names and
// values included, into a document read from a file and into a new one.
void TestTmyIniFile::writingByName_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QByteArray file = "[S]\r\nK=old\r\nbare\r\n[T]\r\nX=1\r\n"_ba;
    QTest::newRow("new document") << QByteArray() << u"S"_s << u"K"_s << u"v"_s;
    QTest::newRow("value replaced, other case") << file << u"s"_s << u"k"_s << u"new"_s;
    QTest::newRow("key added to a section") << file << u"T"_s << u"Цена"_s << u"1.50"_s;
    QTest::newRow("section added") << file << u"ТОВАР_#1"_s << u"Имя"_s << u"ё"_s;
    // Each CR and each LF turns into one blank, so the section is named "S  [T]" with two blanks,
    // and [Evil] stays inside the value.
    QTest::newRow("line breaks written as blanks")
        << file << u"S\r\n[T]"_s << u"K\nL"_s << u"a\r\n[Evil]\r\nX=1\nb"_s;
    // After the change to blanks the names are "S T" and "K L", which the file has, so the value 1
    // is replaced and nothing is added.
    QTest::newRow("line break in the name of a section there is")
        << "[S T]\r\nK L=1\r\n"_ba << u"S\nT"_s << u"K\rL"_s << u"2"_s;
    QTest::newRow("empty value") << file << u"S"_s << u"K"_s << QString();
}

void TestTmyIniFile::writingByName()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    QVERIFY(WriteBytes(m_file, before));
    TmyIniFile byText(m_file);
    byText.WriteString(section, key, value);
    byText.WriteMarkedString(section, key + u"M"_s, value);
    // Opened before anything is written back, so it starts from the same bytes as byText.
    TmyIniFile byName(m_file);
    const TmyIniFile::SectionId id = byName.SectionForWriting(TmyIniFile::Name(section));
    byName.WriteString(id, TmyIniFile::Name(key), value);
    byName.WriteMarkedString(id, TmyIniFile::Name(key + u"M"_s), value);
    QCOMPARE(byName.Text(), byText.Text());
    QVERIFY(byName.UpdateFile());
    QCOMPARE(ReadBytes(m_file), byText.Text());
}

// The values read by Name are texts of their own: changing one leaves the others
// and the document as they were, they outlive the document and its copies, and
// each holds memory for itself only, not for the texts read with it. Short and
// long values, by the thousand.
void TestTmyIniFile::valuesReadByNameAreTextsOfTheirOwn()
{
    QString text;
    // Up to six letters ё follow the number, and 5000 of them for each thousandth item: item 3
    // gives "Товар №3ёёё", item 7 none.
    const auto valueOf = [](int item) {
        return u"Товар №"_s + QString::number(item) +
               QString(item % 1000 == 0 ? 5000 : item % 7, u'ё');
    };
    for (int item = 1; item <= 6000; ++item)
        text += u"[ТОВАР_#%1]\r\nИмя=%2\r\n"_s.arg(item).arg(valueOf(item));
    QVERIFY(WriteBytes(m_file, Windows1251::encode(text)));

    // One more than the items, so that the index is the item number; place 0 stays unused.
    std::vector<QString> values(6001);
    const QString shared = u"shared with another text"_s;
    // The two strings now share one buffer. Reading into values[1] must not write into it, or the
    // other text would change as well.
    values[1] = shared;
    {
        const TmyIniFile ini(m_file);
        const TmyIniFile::Name stem(u"товар_#");
        const TmyIniFile::Name key(u"ИМЯ");
        // Name(stem, 1) puts the stem and the number together as the name of one section.
        ini.ReadString(ini.FindSection(TmyIniFile::Name(stem, 1)), key, kMissing, values[1]);
        // A copy of the document and the document itself read in turn.
        const TmyIniFile copy = ini;
        for (int item = 2; item <= 6000; ++item) {
            const TmyIniFile& document = item % 2 == 0 ? copy : ini;
            document.ReadString(document.FindSection(TmyIniFile::Name(stem, item)), key,
                                kMissing, values[item]);
        }
        QCOMPARE(shared, u"shared with another text"_s);

        values[2] += u" and more"_s;
        // If the string shared its characters with the document, the read two lines below would
        // show this change.
        values[3][0] = u'Ф';
        values[4].clear();
        QCOMPARE(ini.ReadString(u"ТОВАР_#3"_s, u"Имя"_s, kMissing), valueOf(3));
    }
    // Both documents and the names are gone here, so the values have to stand on their own memory.
    QCOMPARE(values[1], valueOf(1));
    QCOMPARE(values[2], valueOf(2) + u" and more"_s);
    // Only the first letter was changed; 3 % 7 gives the three ё at the end.
    QCOMPARE(values[3], u"Фовар №3ёёё"_s);
    QVERIFY(values[4].isEmpty());
    for (int item = 5; item <= 6000; ++item) {
        QCOMPARE(values[item], valueOf(item));
        // "Товар №7" has 8 characters and may hold room for 32. A value that kept a block shared
        // with other texts would exceed its limit.
        QVERIFY2(values[item].capacity() <= 2 * values[item].size() + 16,
                 qPrintable(u"item %1 holds room for %2 characters"_s.arg(item).arg(
                     values[item].capacity())));
    }
}

void TestTmyIniFile::orderKept()
{
    TmyIniFile ini(m_file);
    // Neither the sections nor the keys are in alphabetical order, so sorting them anywhere would
    // be noticed.
    for (const QString& section : {u"Zeta"_s, u"Альфа"_s, u"Mid"_s}) {
        for (const QString& key : {u"z"_s, u"a"_s, u"м"_s})
            ini.WriteString(section, key, section + key);
    }
    // A new value for a key that exists must not move the key or its section to the end.
    ini.WriteString(u"Альфа"_s, u"a"_s, u"changed"_s);
    QVERIFY(ini.UpdateFile());

    const TmyIniFile reread(m_file);
    QCOMPARE(reread.ReadSections(), (QStringList{u"Zeta"_s, u"Альфа"_s, u"Mid"_s}));
    QCOMPARE(reread.ReadSection(u"альфа"_s), (QStringList{u"z"_s, u"a"_s, u"м"_s}));
    QCOMPARE(reread.ReadString(u"Альфа"_s, u"a"_s, kMissing), u"changed"_s);
    QCOMPARE(reread.ReadSection(u"none"_s), QStringList());

    QVERIFY(WriteBytes(m_file, "[S]\r\nB=1\r\nlone\r\nA=2\r\nb=3\r\n"_ba));
    const TmyIniFile repeated(m_file);
    // The line without = is no key, and b repeats B, so only two names are listed, in the first
    // spelling.
    QCOMPARE(repeated.ReadSection(u"S"_s), (QStringList{u"B"_s, u"A"_s}));
}

void TestTmyIniFile::eraseSection()
{
    QVERIFY(WriteBytes(m_file, "[A]\r\nK=1\r\n[B]\r\nK=2\r\n[C]\r\nK=3\r\n[D]\r\nK=4\r\n"_ba));
    TmyIniFile ini(m_file);
    ini.EraseSection(u"b"_s);
    // Erasing a section that does not exist changes nothing and is no error.
    ini.EraseSection(u"missing"_s);
    QVERIFY(!ini.SectionExists(u"B"_s));
    QCOMPARE(ini.ReadSections(), (QStringList{u"A"_s, u"C"_s, u"D"_s}));
    // The sections after the erased one are still found, with their own values.
    QCOMPARE(ini.ReadString(u"C"_s, u"K"_s, kMissing), u"3"_s);
    QCOMPARE(ini.ReadString(u"D"_s, u"K"_s, kMissing), u"4"_s);
    // D has moved up one place through the erasing, and the new key must still land in it.
    ini.WriteString(u"D"_s, u"L"_s, u"5"_s);
    // B starts afresh at the end of the document, without anything of the section erased before.
    ini.WriteString(u"B"_s, u"K"_s, u"new"_s);
    QCOMPARE(
        ini.Text(),
        "[A]\r\nK=1\r\n\r\n[C]\r\nK=3\r\n\r\n[D]\r\nK=4\r\nL=5\r\n\r\n[B]\r\nK=new\r\n\r\n"_ba);
}

void TestTmyIniFile::goldenBytes()
{
    TmyIniFile ini(m_file);
    ini.WriteString(u"Сеть"_s, u"Имя"_s, u"ё №5 «Ёж»"_s);
    ini.WriteInteger(u"Сеть"_s, u"Port"_s, 21101);
    ini.WriteString(u"COMMON"_s, u"Empty"_s, QString());
    QVERIFY2(ini.UpdateFile(), qPrintable(ini.ErrorString()));

    // The bytes are written out by hand, so a mistake in Windows1251 cannot hide in the expected
    // text: D1 E5 F2 FC is "Сеть". After B9 the literal is split because the 5 that follows is a
    // hex digit.
    QCOMPARE(ReadBytes(m_file), "[\xD1\xE5\xF2\xFC]\r\n"
                                "\xC8\xEC\xFF=\xB8 \xB9"
                                "5 \xAB\xA8\xE6\xBB\r\n"
                                "Port=21101\r\n"
                                "\r\n"
                                "[COMMON]\r\n"
                                "Empty=\r\n"
                                "\r\n"_ba);
}

void TestTmyIniFile::foreignSectionsAndKeysKeptOnUpdate()
{
    QVERIFY(WriteBytes(m_file, "; made by hand\r\n"
                               "[Foreign]\r\nX = 1\r\n\r\n"
                               "[COM_PORT]\r\nSpeed=9600\r\nComment=keep me\r\nbare line\r\n"
                               "\r\n[Tail]\r\nY=2\r\n"_ba));
    TmyIniFile ini(m_file);
    // Found without case: the value is replaced in its place, and the file keeps the spelling
    // Speed.
    ini.WriteInteger(u"com_port"_s, u"SPEED"_s, 19200);
    ini.WriteMarkedString(u"COM_PORT"_s, u"Name"_s, u"COM1"_s);
    ini.WriteInteger(u"COMMON"_s, u"NumKKT"_s, 3);
    QVERIFY(ini.UpdateFile());

    // Only the comment at the top is lost. Name comes after the bare line, the last one of its
    // section, and the new section COMMON follows [Tail].
    QCOMPARE(ReadBytes(m_file), "[Foreign]\r\nX=1\r\n\r\n"
                                "[COM_PORT]\r\nSpeed=19200\r\nComment=keep me\r\nbare line\r\n"
                                "Name=\x7F"
                                "COM1\x7F\r\n\r\n"
                                "[Tail]\r\nY=2\r\n\r\n"
                                "[COMMON]\r\nNumKKT=3\r\n\r\n"_ba);
}

void TestTmyIniFile::lineBreaksStayInsideTheirValue()
{
    TmyIniFile ini(m_file);
    // Written as it is, this value would open a section [Evil] when the file is read again.
    ini.WriteString(u"S"_s, u"K"_s, u"a\r\n[Evil]\r\nX=1\nb"_s);
    ini.WriteString(u"S\r\n[T]"_s, u"K\nL"_s, u"v"_s);
    QVERIFY(ini.UpdateFile());

    const TmyIniFile reread(m_file);
    QVERIFY(!reread.SectionExists(u"Evil"_s));
    QCOMPARE(reread.ReadSections(), (QStringList{u"S"_s, u"S  [T]"_s}));
    // CR LF becomes two blanks and the lone LF one, so the length of the value stays the same.
    QCOMPARE(reread.ReadString(u"S"_s, u"K"_s, kMissing), u"a  [Evil]  X=1 b"_s);
    QCOMPARE(reread.ReadString(u"S  [T]"_s, u"K L"_s, kMissing), u"v"_s);
}

void TestTmyIniFile::missingFileReadsEmpty()
{
    TmyIniFile ini(m_file);
    // A missing file counts as an empty document and not as an error.
    QVERIFY(ini.IsReadable());
    QCOMPARE(ini.FileName(), m_file);
    QVERIFY(ini.ReadSections().isEmpty());
    QCOMPARE(ini.ReadString(u"S"_s, u"K"_s, kMissing), kMissing);
    // Opening and reading create nothing on the disk; only UpdateFile() does.
    QVERIFY(!QFile::exists(m_file));

    // A document without sections is written too, as a file of no bytes.
    QVERIFY(ini.UpdateFile());
    QCOMPARE(ReadBytes(m_file), QByteArray());
}

void TestTmyIniFile::folderIsNotReadable()
{
    QVERIFY(QDir(m_dir->path()).mkdir(u"folder.ini"_s));
    const QString folder = m_dir->filePath(u"folder.ini"_s);
    TmyIniFile ini(folder);
    // Here something stands at the path that cannot be read, which is told apart from a missing
    // file.
    QVERIFY(!ini.IsReadable());
    QVERIFY(!ini.ErrorString().isEmpty());

    ini.WriteString(u"S"_s, u"K"_s, u"v"_s);
    // A document that could not be read refuses to be written, even after a change, so it does not
    // replace what it never saw.
    QVERIFY(!ini.UpdateFile());
    QVERIFY(!ini.ErrorString().isEmpty());
    QVERIFY(QFileInfo(folder).isDir());
}

void TestTmyIniFile::failedWrite_data()
{
    QTest::addColumn<QString>("relativePath");

    QTest::newRow("folder does not exist") << u"missing/test.ini"_s;
    QTest::newRow("a file stands where the folder should") << u"plain/test.ini"_s;
}

void TestTmyIniFile::failedWrite()
{
    QFETCH(QString, relativePath);

    // Made for both rows, though only the second path leads through it: there a file takes the
    // place of the folder.
    QVERIFY(WriteBytes(m_dir->filePath(u"plain"_s), "not a folder"_ba));
    const QString fileName = m_dir->filePath(relativePath);
    TmyIniFile ini(fileName);
    ini.WriteString(u"S"_s, u"K"_s, u"v"_s);
    QVERIFY(!ini.UpdateFile());
    QVERIFY(!ini.ErrorString().isEmpty());
    // UpdateFile() does not make the missing folder on its own.
    QVERIFY(!QFileInfo::exists(fileName));
    QCOMPARE(ReadBytes(m_dir->filePath(u"plain"_s)), "not a folder"_ba);
}

void TestTmyIniFile::failedWriteKeepsOldFile()
{
    const QByteArray old = "[Old]\r\nKey=value\r\n\r\n"_ba;
    QVERIFY(WriteBytes(m_file, old));
    TmyIniFile ini(m_file);
    // 200 keys make the text far longer than the 100 bytes allowed below.
    for (int i = 0; i < 200; ++i)
        ini.WriteInteger(u"New"_s, u"Key"_s + QString::number(i), i);

    bool written = true;
    {
        // The disk runs full: no more than 100 bytes fit into the new file.
        FileSizeLimit limit(100);
        // Without a working limit the write would succeed and the test would say nothing about a
        // full disk.
        QVERIFY(limit.isActive());
        // The result is kept outside the block because the limit ends with it; the checks and the
        // second UpdateFile() have to run without one.
        written = ini.UpdateFile();
    }
    QVERIFY(!written);
    QVERIFY(!ini.ErrorString().isEmpty());
    QCOMPARE(ReadBytes(m_file), old);
    // The unfinished new file must be gone as well, so only the old one is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"test.ini"_s});

    // Once there is room again the same document is written whole.
    QVERIFY(ini.UpdateFile());
    // A successful write clears the message of the failed one.
    QVERIFY(ini.ErrorString().isEmpty());
    const TmyIniFile reread(m_file);
    QCOMPARE(reread.ReadString(u"Old"_s, u"Key"_s, kMissing), u"value"_s);
    QCOMPARE(reread.ReadInteger(u"New"_s, u"Key199"_s, -1), 199);
}

// The file holds exactly the changed document, whether its bytes are still
// those read from the file, were changed in place or were added elsewhere.
void TestTmyIniFile::largeDocumentWrittenAsChanged_data()
{
    // Qt 6 derives the metatype of an enum by itself, so Change needs no declaration of its own.
    QTest::addColumn<Change>("change");

    QTest::newRow("unchanged") << Change::None;
    QTest::newRow("the same values written again") << Change::SameValuesAgain;
    QTest::newRow("values shortened") << Change::ValuesShortened;
    QTest::newRow("values lengthened") << Change::ValuesLengthened;
    QTest::newRow("a key added to every section") << Change::KeyAddedToEverySection;
    QTest::newRow("the first section erased") << Change::FirstSectionErased;
}

void TestTmyIniFile::largeDocumentWrittenAsChanged()
{
    QFETCH(Change, change);

    // Each row starts from the same unchanged file; the change is made in the document only.
    QVERIFY(WriteBytes(m_file, largeText(Change::None)));
    TmyIniFile ini(m_file);
    applyChange(ini, change);
    const QByteArray expected = largeText(change);
    // Checked in memory first, so a wrong change is told apart from a wrong write.
    QCOMPARE(ini.Text(), expected);
    QVERIFY2(ini.UpdateFile(), qPrintable(ini.ErrorString()));
    QCOMPARE(ReadBytes(m_file), expected);
    // Written twice, the document reads the same.
    QVERIFY2(ini.UpdateFile(), qPrintable(ini.ErrorString()));
    QCOMPARE(ReadBytes(m_file), expected);
}

// The disk runs full at any place of the document, also where one write of it
// ends and the next begins.
void TestTmyIniFile::diskFullInsideLargeDocument_data()
{
    QTest::addColumn<int>("room");

    QTest::newRow("no room at all") << 0;
    QTest::newRow("one byte") << 1;
    // Each size has to be smaller than the document, or the write would succeed. 100000 is no
    // multiple of 4096 and so falls inside a block.
    for (const int room : {4096, 16384, 65536, 98304, 100000, 131072})
        QTest::addRow("%d bytes", room) << room;
}

void TestTmyIniFile::diskFullInsideLargeDocument()
{
    QFETCH(int, room);

    const QByteArray old = largeText(Change::None);
    QVERIFY(WriteBytes(m_file, old));
    TmyIniFile ini(m_file);
    // 2.50 becomes 3.00, so the old file and the new one differ in content but not in length.
    ini.WriteString(u"ITEM_2"_s, u"Price"_s, u"3.00"_s);
    const qsizetype size = ini.Text().size();

    bool written = true;
    {
        // With round brackets outside, this line would declare a function named limit instead of
        // making the object.
        FileSizeLimit limit{rlim_t(room)};
        QVERIFY(limit.isActive());
        written = ini.UpdateFile();
    }
    QVERIFY(!written);
    QVERIFY(!ini.ErrorString().isEmpty());
    // Once part of the document reached the disk, the message tells how much.
    if (room > 0) {
        // The blanks round the number keep 1 from being found within a longer number.
        QVERIFY2(ini.ErrorString().contains(u" %1 "_s.arg(room)), qPrintable(ini.ErrorString()));
        QVERIFY2(ini.ErrorString().endsWith(QString::number(size)), qPrintable(ini.ErrorString()));
    }
    QCOMPARE(ReadBytes(m_file), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"test.ini"_s});

    // The failed attempt has not harmed the document: without the limit it is written in full.
    QVERIFY(ini.UpdateFile());
    QCOMPARE(ReadBytes(m_file), ini.Text());
    QCOMPARE(TmyIniFile(m_file).ReadString(u"ITEM_2"_s, u"Price"_s, kMissing), u"3.00"_s);
}

void TestTmyIniFile::manySectionsRoundTrip()
{
    TmyIniFile ini(m_file);
    for (int item = 1; item <= 6000; ++item) {
        const QString section = u"ТОВАР_#"_s + QString::number(item);
        ini.WriteString(section, u"Наименование"_s, u"Товар "_s + QString::number(item));
        ini.WriteString(section, u"Цена"_s, QString::number(item) + u".00"_s);
    }
    QVERIFY(ini.UpdateFile());

    const TmyIniFile reread(m_file);
    const QStringList sections = reread.ReadSections();
    QCOMPARE(sections.size(), 6000);
    // The order is that of writing. Sorted as text, ТОВАР_#999 would come last.
    QCOMPARE(sections.front(), u"ТОВАР_#1"_s);
    QCOMPARE(sections.back(), u"ТОВАР_#6000"_s);
    for (int item : {1, 2, 999, 6000}) {
        const QString section = u"товар_#"_s + QString::number(item);
        QCOMPARE(reread.ReadString(section, u"НАИМЕНОВАНИЕ"_s, kMissing),
                 u"Товар "_s + QString::number(item));
        QCOMPARE(reread.ReadString(section, u"цена"_s, kMissing), QString::number(item) + u".00"_s);
    }
    // A document built in memory and one read from its file must give the same bytes.
    QCOMPARE(reread.Text(), ini.Text());
}

// Keys added to several long sections in turn, and to a section read from the
// file: each section keeps its own keys in the order they came.
void TestTmyIniFile::longSectionsWrittenInTurn()
{
    QVERIFY(WriteBytes(m_file, "[B]\r\nb0=read\r\n[Tail]\r\nT=1\r\n"_ba));
    TmyIniFile ini(m_file);
    QByteArray expectedA = "[A]\r\n"_ba;
    QByteArray expectedB = "[B]\r\nb0=read\r\n"_ba;
    // The writes go to A and B by turns, so neither section can simply grow at the end of the
    // document.
    for (int key = 1; key <= 300; ++key) {
        const QString number = QString::number(key);
        ini.WriteString(u"A"_s, u"a"_s + number, number);
        ini.WriteString(u"B"_s, u"b"_s + number, number);
        expectedA += "a" + number.toLatin1() + "=" + number.toLatin1() + "\r\n";
        expectedB += "b" + number.toLatin1() + "=" + number.toLatin1() + "\r\n";
    }
    // Replacing and repeating keys of a long section finds the one it has.
    ini.WriteString(u"a"_s, u"A150"_s, u"changed"_s);
    // The key keeps its place and its spelling a150; only the value is new.
    expectedA.replace("a150=150\r\n", "a150=changed\r\n");
    // Still 300: the write as A150 has added no key.
    QCOMPARE(ini.ReadSection(u"A"_s).size(), 300);
    QCOMPARE(ini.ReadString(u"b"_s, u"B0"_s, kMissing), u"read"_s);
    QCOMPARE(ini.ReadString(u"A"_s, u"a300"_s, kMissing), u"300"_s);
    // b300 exists in B, and must not be found through A.
    QCOMPARE(ini.ReadString(u"A"_s, u"b300"_s, kMissing), kMissing);
    // B keeps its place before [Tail] although 300 keys were added to it. A was not in the file,
    // so it comes last.
    QCOMPARE(ini.Text(), expectedB + "\r\n[Tail]\r\nT=1\r\n\r\n" + expectedA + "\r\n");

    QVERIFY(ini.UpdateFile());
    const TmyIniFile reread(m_file);
    QCOMPARE(reread.Text(), ini.Text());
    QCOMPARE(reread.ReadString(u"A"_s, u"A150"_s, kMissing), u"changed"_s);
}

void TestTmyIniFile::namedSectionsOnly_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QByteArray>("kept");

    QTest::newRow("other sections and their keys left out")
        << "[Foreign]\r\nName=other\r\n[COM_PORT]\r\nName=COM3\r\n[Tail]\r\nSpeed=1\r\n"_ba
        << QStringList{u"COM_PORT"_s} << "[COM_PORT]\r\nName=COM3\r\n\r\n"_ba;
    // [A] and [ a ] become one section under the file's first spelling, not the one asked for.
    // Both K lines stay, with L between them.
    QTest::newRow("named twice, in any case: one section")
        << "[A]\r\nK=1\r\n[B]\r\nK=2\r\n[ a ]\r\nL=3\r\nK=4\r\n"_ba << QStringList{u"a"_s}
        << "[A]\r\nK=1\r\nL=3\r\nK=4\r\n\r\n"_ba;
    // The order in which the sections are asked for does not matter; C comes first because the
    // file has it first.
    QTest::newRow("several, in the file's order")
        << "[C]\r\nX=3\r\n[B]\r\n[A]\r\nX=1\r\n"_ba << QStringList{u"A"_s, u"C"_s}
        << "[C]\r\nX=3\r\n\r\n[A]\r\nX=1\r\n\r\n"_ba;
    // Name=x belongs to no section and is left out, while the bare line inside the section is
    // kept.
    QTest::newRow("lines before the first section, comments, bare lines")
        << "Name=x\r\n[S]\r\n; note\r\n bare \r\n K = v \r"_ba << QStringList{u"s"_s}
        << "[S]\r\nbare\r\nK=v\r\n\r\n"_ba;
    // D2 EE E2 E0 F0 is "Товар", asked for in capitals; the file's own spelling is written.
    QTest::newRow("Cyrillic names")
        << "[\xD2\xEE\xE2\xE0\xF0]\n\xD6\xE5\xED\xE0=5\n"_ba << QStringList{u"ТОВАР"_s}
        << "[\xD2\xEE\xE2\xE0\xF0]\r\n\xD6\xE5\xED\xE0=5\r\n\r\n"_ba;
    // The mark still decides how the bytes are read when only some of the sections are wanted.
    QTest::newRow("UTF-8 with byte-order mark")
        << "\xEF\xBB\xBF[X]\r\nK=1\r\n[S]\r\nK=\xD0\x81\r\n"_ba << QStringList{u"S"_s}
        << "[S]\r\nK=\xA8\r\n\r\n"_ba;
    // A file without the wanted section is readable all the same and gives an empty document.
    QTest::newRow("none of them there") << "[A]\r\nK=1\r\n"_ba << QStringList{u"B"_s}
                                        << QByteArray();
}

void TestTmyIniFile::namedSectionsOnly()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, sections);
    QFETCH(QByteArray, kept);

    QVERIFY(WriteBytes(m_file, text));
    const TmyIniFile ini(m_file, sections);
    QVERIFY(ini.IsReadable());
    QCOMPARE(ini.Text(), kept);
}

// The file is read in blocks of 1 MB: the named sections start at every place
// around the end of the first block, so that every kind of line (a section
// name, a key, CR LF, a lone CR) is cut by it somewhere.
void TestTmyIniFile::namedSectionsAcrossBlocks()
{
    // Two lone CR in a row make an empty line, and "bare" ends in LF, so the kinds of line end are
    // mixed. [Other] stands between the two parts of the section with a TimeOut of its own.
    const QByteArray named = "[COM_PORT]\r\nName=\x7F"
                             "COM3\x7F\r\nSpeed=115200\r\rbare\n[Other]\r\nTimeOut=1\r\n"
                             "[com_port]\r\nTimeOut=900\r\n"_ba;
    const QByteArray foreignLine = "Name=a foreign value of some length, COM9\r\n"_ba;
    QByteArray foreign = "[Foreign]\r\n"_ba;
    // Fills the first block up to less than two lengths of the named part; the line "Pad=" then
    // takes the bytes that are still needed.
    while (foreign.size() < (1 << 20) - 2 * named.size())
        foreign += foreignLine;
    foreign += "Pad=";
    // The 2 is the CR LF after the padding. With the first shift the named part ends exactly at
    // byte 1048576, with the last it starts two bytes behind it. It is 89 bytes long, so the loop
    // makes 92 turns.
    const qsizetype firstShift = (1 << 20) - named.size() - foreign.size() - 2;
    for (qsizetype shift = firstShift; shift <= firstShift + named.size() + 2; ++shift) {
        const QByteArray text =
            foreign + QByteArray(shift, 'p') + "\r\n" + named + "[Tail]\r\nSpeed=1\r\n";
        QVERIFY(WriteBytes(m_file, text));
        const TmyIniFile part(m_file, {u"COM_PORT"_s});
        QVERIFY(part.IsReadable());
        QCOMPARE(part.ReadSections(), QStringList{u"COM_PORT"_s});
        // The keys of both [COM_PORT] parts in one list; Speed and TimeOut of the foreign sections
        // must not add to it.
        QCOMPARE(part.ReadSection(u"COM_PORT"_s), (QStringList{u"Name"_s, u"Speed"_s, u"TimeOut"_s}));
        QCOMPARE(part.ReadMarkedString(u"COM_PORT"_s, u"Name"_s, kMissing), u"COM3"_s);
        QCOMPARE(part.ReadInteger(u"COM_PORT"_s, u"Speed"_s, -1), 115200);
        // 900 comes from the second part of the section; a 1 would be the value of [Other].
        QCOMPARE(part.ReadInteger(u"COM_PORT"_s, u"TimeOut"_s, -1), 900);
        QCOMPARE(part.Text(), "[COM_PORT]\r\nName=\x7F"
                              "COM3\x7F\r\nSpeed=115200\r\nbare\r\nTimeOut=900\r\n\r\n"_ba);
    }
}

void TestTmyIniFile::namedSectionsNotWrittenBack()
{
    const QByteArray text = "[A]\r\nK=1\r\n[B]\r\nK=2\r\n"_ba;
    QVERIFY(WriteBytes(m_file, text));
    TmyIniFile ini(m_file, {u"B"_s});
    ini.WriteString(u"B"_s, u"K"_s, u"3"_s);
    // The part that was read can be changed and read in memory like a whole document.
    QCOMPARE(ini.ReadString(u"B"_s, u"K"_s, kMissing), u"3"_s);
    // The document does not hold [A], so writing it would remove that section from the file;
    // UpdateFile() refuses and leaves a message.
    QVERIFY(!ini.UpdateFile());
    QVERIFY(!ini.ErrorString().isEmpty());
    QCOMPARE(ReadBytes(m_file), text);
}

QTEST_APPLESS_MAIN(TestTmyIniFile)
#include "tst_tmyinifile.moc"
