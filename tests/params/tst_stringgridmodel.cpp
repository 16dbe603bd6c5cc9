// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/StringGridModel.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The small grid has different counts of columns and rows. The grid's own methods take the column
// first, while QModelIndex and index() take the row first.
constexpr int kColumns = 4;
constexpr int kRows = 6;

// The changes one model told: the cells each dataChanged spanned, by roles, and
// the header sections each headerDataChanged spanned.
struct Told
{
    // The spies record from here on. A Told made after fill() therefore holds nothing of the
    // filling.
    explicit Told(StringGridModel& model)
        : data(&model, &StringGridModel::dataChanged),
          headers(&model, &StringGridModel::headerDataChanged)
    {
    }

    // Whether a dataChanged with these roles spanned the cell.
    bool covers(int column, int row, int role) const
    {
        // The arguments are the top left index, the bottom right index and the roles, and both
        // corners belong to the span. The role must be listed by name: an empty list, which in Qt
        // means all roles, does not count here.
        for (const QList<QVariant>& signal : data) {
            const auto topLeft = signal[0].value<QModelIndex>();
            const auto bottomRight = signal[1].value<QModelIndex>();
            if (signal[2].value<QList<int>>().contains(role) && topLeft.row() <= row &&
                row <= bottomRight.row() && topLeft.column() <= column &&
                column <= bottomRight.column())
                return true;
        }
        return false;
    }
    int count(int role) const
    {
        // This counts signals, not cells: one signal over twelve cells is one.
        return int(std::count_if(data.cbegin(), data.cend(), [role](const QList<QVariant>& signal) {
            return signal[2].value<QList<int>>().contains(role);
        }));
    }
    bool coversHeader(Qt::Orientation orientation, int section) const
    {
        // The arguments are the orientation and the first and last section, both included.
        for (const QList<QVariant>& signal : headers) {
            if (signal[0].value<Qt::Orientation>() == orientation && signal[1].toInt() <= section &&
                section <= signal[2].toInt())
                return true;
        }
        return false;
    }

    QSignalSpy data;
    QSignalSpy headers;
};

// "column,row=text" edits separated by ';'; "column,row!" clears a cell's mark
// and "row!!" all marks of a row.
void apply(StringGridModel& model, const QString& script)
{
    for (const QString& edit : script.split(u';', Qt::SkipEmptyParts)) {
        // This test has to come before the one for a single "!", which "2!!" would pass as well.
        // Here "2!!" loses two characters and clears the marks of row 2.
        if (edit.endsWith(u"!!"_s)) {
            model.ClearMarks(edit.chopped(2).toInt());
            continue;
        }
        const qsizetype comma = edit.indexOf(u',');
        const int column = edit.left(comma).toInt();
        // "3,5!" gives column 3, and "5!" without its last character gives row 5. A text that
        // itself ends in "!" cannot be written in a script.
        if (edit.endsWith(u'!')) {
            model.SetMark(column, edit.mid(comma + 1).chopped(1).toInt(),
                          StringGridModel::CellMark::None);
            continue;
        }
        const qsizetype equals = edit.indexOf(u'=');
        // In "2,3=x" the comma is at 1 and the equals sign at 3, so one character from position 2
        // is the row, 3, and the rest is the text. The first equals sign counts, so the text may
        // hold more of them.
        model.SetCells(column, edit.mid(comma + 1, equals - comma - 1).toInt(),
                       edit.mid(equals + 1));
    }
}

void fill(StringGridModel& model)
{
    // Each cell gets its own text made of column and row, so cell 1,1 holds "1.1". The rows that
    // set a text again or set it back rely on this form.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column)
            model.SetCells(column, row, u"%1.%2"_s.arg(column).arg(row));
    }
    // This object has to stay alive during the edit below. The script "3,5!" later clears the mark
    // of that very cell.
    const StringGridModel::MarkedEdit marked(model);
    model.SetCells(3, 5, u"marked"_s);
}

} // namespace

// The first test uses a model changed step by step as the measure for a second one that gathers;
// the other checks nested gatherings against fixed numbers.
class TestStringGridModel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gatheredChangesLeaveTheSameGrid_data();
    void gatheredChangesLeaveTheSameGrid();
    void gatheringsInsideOneTellOnce();
};

// Changes gathered leave the cells and marks that the same changes made one by
// one leave; views hear of them only when the gathering ends, in one signal per
// kind that spans every cell they would have heard of one by one.
void TestStringGridModel::gatheredChangesLeaveTheSameGrid_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("marked");

    QTest::newRow("one cell") << u"2,3=x"_s << false;
    QTest::newRow("one cell, marked") << u"2,3=x"_s << true;
    QTest::newRow("cells far apart, marked") << u"1,1=a;3,4=b;2,2=c"_s << true;
    // The expected count is not written down: it follows from what the model changed one by one
    // told.
    QTest::newRow("same texts again: nothing") << u"1,1=1.1;2,2=2.2"_s << true;
    // Two changes are told one by one here, so the gathered model still has to tell once, although
    // the text ends as it began.
    QTest::newRow("a cell set and set back") << u"1,1=a;1,1=1.1"_s << false;
    // Texts in row 0 and column 0 are edited here, which gives the header checks at the end
    // something to compare.
    QTest::newRow("heading row and label column") << u"2,0=Heading;0,4=Label;3,3=x"_s << true;
    QTest::newRow("marks cleared") << u"3,5!;1,1=a;1,1!"_s << false;
    QTest::newRow("a row's marks cleared") << u"1,2=a;2,2=b;2!!"_s << true;
}

void TestStringGridModel::gatheredChangesLeaveTheSameGrid()
{
    QFETCH(QString, script);
    QFETCH(bool, marked);

    StringGridModel oneByOne(kColumns, kRows);
    StringGridModel gathered(kColumns, kRows);
    fill(oneByOne);
    fill(gathered);
    // Both are made after the filling, so they hold only what the script causes.
    const Told toldOneByOne(oneByOne);
    const Told toldGathered(gathered);
    {
        // The optional makes the scoped object depend on the row, and the braces end it before the
        // second model is touched.
        const std::optional<StringGridModel::MarkedEdit> markedOneByOne =
            marked ? std::make_optional<StringGridModel::MarkedEdit>(oneByOne) : std::nullopt;
        apply(oneByOne, script);
    }
    {
        // Declared first, this is destroyed last. The MarkedEdit ends inside the gathering, and
        // what is gathered is told at the closing brace.
        const StringGridModel::GatheredChanges gathering(gathered);
        const std::optional<StringGridModel::MarkedEdit> markedGathered =
            marked ? std::make_optional<StringGridModel::MarkedEdit>(gathered) : std::nullopt;
        apply(gathered, script);
        // These checks have to stay inside the braces, for after them the signals are out.
        QCOMPARE(toldGathered.data.size(), 0);
        QCOMPARE(toldGathered.headers.size(), 0);
        // A view that asks meanwhile sees the new texts.
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column)
                QCOMPARE(gathered.data(gathered.index(row, column)),
                         oneByOne.data(oneByOne.index(row, column)));
        }
    }

    // One signal for the texts and one for the marks, each if any were told one by one.
    for (int role : {int(Qt::DisplayRole), StringGridModel::MarkRole}) {
        // Three edits one by one may give three signals for the role, but gathered they give one.
        // Where there was none, there must be none.
        QCOMPARE(toldGathered.count(role), toldOneByOne.count(role) > 0 ? 1 : 0);
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            QCOMPARE(gathered.Cells(column, row), oneByOne.Cells(column, row));
            QCOMPARE(gathered.Mark(column, row), oneByOne.Mark(column, row));
            for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), StringGridModel::MarkRole}) {
                // The check goes one way only. Edits at 1,1, 3,4 and 2,2 are spanned by columns 1
                // to 3 and rows 1 to 4, so the single signal also covers cells that did not
                // change.
                if (toldOneByOne.covers(column, row, role))
                    QVERIFY2(toldGathered.covers(column, row, role),
                             qPrintable(u"cell %1,%2 role %3"_s.arg(column).arg(row).arg(role)));
            }
        }
    }
    // Horizontal sections are columns and vertical ones are rows, hence the two limits.
    for (int section = 0; section < kColumns; ++section) {
        if (toldOneByOne.coversHeader(Qt::Horizontal, section))
            QVERIFY(toldGathered.coversHeader(Qt::Horizontal, section));
    }
    for (int section = 0; section < kRows; ++section) {
        if (toldOneByOne.coversHeader(Qt::Vertical, section))
            QVERIFY(toldGathered.coversHeader(Qt::Vertical, section));
    }
}

void TestStringGridModel::gatheringsInsideOneTellOnce()
{
    StringGridModel model(kColumns, kRows);
    const Told told(model);
    {
        const StringGridModel::GatheredChanges outer(model);
        model.SetCells(1, 1, u"a"_s);
        {
            // The end of this inner gathering must tell nothing, as the outer one is still open.
            const StringGridModel::GatheredChanges inner(model);
            model.SetCells(2, 4, u"b"_s);
        }
        QCOMPARE(told.data.size(), 0);
        model.SetCells(3, 2, u"c"_s);
    }
    // No marks are involved, so the one signal is for the texts.
    QCOMPARE(told.data.size(), 1);
    QCOMPARE(told.data[0][0].value<QModelIndex>(), model.index(1, 1));
    // The edits at columns 1, 2, 3 and rows 1, 4, 2 reach down to row 4 and right to column 3. The
    // index takes the row first, hence 4,3.
    QCOMPARE(told.data[0][1].value<QModelIndex>(), model.index(4, 3));

    // Afterwards each change is told on its own again.
    model.SetCells(1, 5, u"d"_s);
    // The earlier signal stays in the spy, so the new one is the second, at index 1.
    QCOMPARE(told.data.size(), 2);
    QCOMPARE(told.data[1][0].value<QModelIndex>(), model.index(5, 1));
}

QTEST_APPLESS_MAIN(TestStringGridModel)
#include "tst_stringgridmodel.moc"
