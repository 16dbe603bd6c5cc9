// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzEntries.h"
#include "TestFiles.h"

#include <QDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Replays the stored fuzz seeds as ordinary data-driven tests. corpusFolders() is the one table
// that pairs a Target with its folder; everyTargetHasSeeds() and replay_data() both walk it, the
// second turning each file into a row, and replay() reads the row's file and switches on its
// target to call the matching FuzzEntries function. A new target needs an enumerator, a folder
// entry and a case in that switch: without the folder entry no row reaches it, and without the
// case its rows pass having run nothing.
enum class Target
{
    IniReader,
    OneCImport,
    XlsImport,
    XlsReply,
    XlsWorkbook,
    XlsxRows,
    OdsRows,
    CsvRows,
    XmlParts,
};

struct CorpusFolder
{
    Target target;
    QString folder;
};

// The seed corpora of the fuzz targets (fuzz/README.md), regression inputs included.
QList<CorpusFolder> corpusFolders()
{
    // The workbooks folder is listed twice, so each of its files is replayed once as XlsImport and
    // once as XlsWorkbook.
    return {{Target::IniReader, ExchangeData(u"corpus/ini"_s)},
            {Target::OneCImport, ExchangeData(u"corpus/onec"_s)},
            {Target::XlsImport, ExchangeData(u"workbooks"_s)},
            {Target::XlsReply, ExchangeData(u"corpus/xls-reply"_s)},
            {Target::XlsWorkbook, ExchangeData(u"workbooks"_s)},
            {Target::XlsxRows, ExchangeData(u"corpus/xlsx"_s)},
            {Target::OdsRows, ExchangeData(u"corpus/ods"_s)},
            {Target::CsvRows, ExchangeData(u"corpus/csv"_s)},
            {Target::XmlParts, ExchangeData(u"corpus/xml-parts"_s)}};
}

} // namespace

// The macro specialises a Qt template and so has to stand at global scope, outside the unnamed
// namespace that holds the enum.
Q_DECLARE_METATYPE(Target)

// Runs every input of the fuzz corpora through the fuzz targets' own entry
// points, built with the normal compiler: a property that fails aborts the test.
class TestFuzzCorpusReplay final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTargetHasSeeds();
    void replay_data();
    void replay();
};

void TestFuzzCorpusReplay::everyTargetHasSeeds()
{
    // An empty folder would only give replay() fewer rows and go unnoticed there, so it fails here
    // with its path.
    for (const CorpusFolder& corpus : corpusFolders())
        QVERIFY2(!QDir(corpus.folder).isEmpty(QDir::Files), qPrintable(corpus.folder));
}

void TestFuzzCorpusReplay::replay_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("path");
    for (const CorpusFolder& corpus : corpusFolders()) {
        const QDir folder(corpus.folder);
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
            // The target's number keeps row names apart where two targets share a folder:
            // goods.xls gives "2 workbooks/goods.xls" and "4 workbooks/goods.xls".
            QTest::addRow("%d %s/%s", int(corpus.target), qPrintable(folder.dirName()),
                          qPrintable(name))
                << corpus.target << folder.filePath(name);
        }
    }
}

void TestFuzzCorpusReplay::replay()
{
    QFETCH(Target, target);
    QFETCH(QString, path);
    const QByteArray input = ReadBytes(path);
    switch (target) {
    case Target::IniReader:
        FuzzEntries::IniReader(input);
        break;
    case Target::OneCImport:
        FuzzEntries::OneCImport(input);
        break;
    case Target::XlsImport:
        FuzzEntries::XlsImport(input, XlsReader());
        break;
    case Target::XlsReply:
        FuzzEntries::XlsReply(input);
        break;
    case Target::XlsWorkbook:
        FuzzEntries::XlsWorkbook(input);
        break;
    case Target::XlsxRows:
        FuzzEntries::XlsxRows(input);
        break;
    case Target::OdsRows:
        FuzzEntries::OdsRows(input);
        break;
    case Target::CsvRows:
        FuzzEntries::CsvRows(input);
        break;
    case Target::XmlParts:
        FuzzEntries::XmlParts(input);
        break;
    }
}

QTEST_GUILESS_MAIN(TestFuzzCorpusReplay)
#include "tst_fuzzcorpusreplay.moc"
