// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/StringGridModel.h"

#include <utility>

// Cells lie row by row in one flat list, and the marks lie in a second list under the same
// offsets. In a model of 6 columns, the cell at column 2, row 3 is entry 3 * 6 + 2 = 20 of both.
// Neither list is resized afterwards.
StringGridModel::StringGridModel(int columnCount, int rowCount, QObject* parent)
    : QAbstractTableModel(parent), m_columnCount(columnCount), m_rowCount(rowCount),
      m_cells(qsizetype(columnCount) * rowCount),
      m_marks(qsizetype(columnCount) * rowCount, CellMark::None)
{
}

QString StringGridModel::Cells(int column, int row) const
{
    Q_ASSERT(column >= 0 && column < m_columnCount && row >= 0 && row < m_rowCount);
    return m_cells.at(offset(column, row));
}

// Remembers whether gathering was already on, so that these objects can nest.
StringGridModel::GatheredChanges::GatheredChanges(StringGridModel& model)
    : m_model(model), m_before(model.m_gathering)
{
    model.m_gathering = true;
}

StringGridModel::GatheredChanges::~GatheredChanges()
{
    // The flag goes back before the telling. A slot that writes to the model in answer to the
    // signals then has its change told at once, not held until some later gathering ends.
    m_model.m_gathering = m_before;
    // An inner one leaves the telling to the outer.
    if (!m_before)
        m_model.tellGathered();
}

void StringGridModel::SetCells(int column, int row, const QString& text)
{
    Q_ASSERT(column >= 0 && column < m_columnCount && row >= 0 && row < m_rowCount);
    QString& cell = m_cells[offset(column, row)];
    // Writing the same text again neither marks the cell nor sends a signal.
    if (cell == text)
        return;
    cell = text;
    // Outside a MarkedEdit the mark stays as it was, even though the text is new.
    if (m_marking)
        SetMark(column, row, CellMark::Changed);
    if (m_gathering)
        m_changedTexts.add(column, row);
    else
        tellTextsChanged(ChangedArea::cell(column, row));
}

// Row 0 and column 0 also serve as header data, so a change that touches them is told a second
// time as a header change. A new text at column 3, row 0 sends dataChanged and then
// headerDataChanged for horizontal section 3.
void StringGridModel::tellTextsChanged(const ChangedArea& area)
{
    Q_EMIT dataChanged(index(area.top, area.left), index(area.bottom, area.right),
                       {Qt::DisplayRole, Qt::EditRole});
    if (area.top == 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, area.left, area.right);
    if (area.left == 0)
        Q_EMIT headerDataChanged(Qt::Vertical, area.top, area.bottom);
}

void StringGridModel::tellMarksChanged(const ChangedArea& area)
{
    Q_EMIT dataChanged(index(area.top, area.left), index(area.bottom, area.right), {MarkRole});
}

// Both areas are emptied before the first signal, so the next gathering starts afresh. Each area
// is a bounding rectangle: changes at column 1, row 2 and column 4, row 9 are told as columns 1 to
// 4 of rows 2 to 9.
void StringGridModel::tellGathered()
{
    const ChangedArea texts = std::exchange(m_changedTexts, ChangedArea());
    const ChangedArea marks = std::exchange(m_changedMarks, ChangedArea());
    if (!texts.isEmpty())
        tellTextsChanged(texts);
    if (!marks.isEmpty())
        tellMarksChanged(marks);
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    // Cells of a table have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_rowCount;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

StringGridModel::CellMark StringGridModel::Mark(int column, int row) const
{
    return m_marks.at(offset(column, row));
}

void StringGridModel::SetMark(int column, int row, CellMark mark)
{
    CellMark& cell = m_marks[offset(column, row)];
    if (cell == mark)
        return;
    cell = mark;
    if (m_gathering)
        m_changedMarks.add(column, row);
    else
        tellMarksChanged(ChangedArea::cell(column, row));
}

void StringGridModel::ClearMarks(int row)
{
    for (int column = 0; column < m_columnCount; ++column)
        SetMark(column, row, CellMark::None);
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && role == MarkRole)
        return int(Mark(index.column(), index.row()));
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_cells.at(offset(index.column(), index.row()));
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The views' way in: an edit of the user's.
    const MarkedEdit edit(*this);
    // SetCells must run while edit lives, or the cell would not be marked. The result is true even
    // when the text was the same.
    SetCells(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The heading row and the label column are fixed.
    if (index.row() == 0 || index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // A section out of range gives an invalid QVariant and does not reach the assertion in Cells.
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columnCount ? Cells(section, 0) : QVariant();
    return section >= 0 && section < m_rowCount ? Cells(0, section) : QVariant();
}
