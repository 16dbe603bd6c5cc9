// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <algorithm>
#include <limits>

// The cells of one string grid, addressed as Cells(column, row) with the fixed
// heading row 0 and the fixed label column 0 included, so that row n is item n.
// Register, file and configuration code read and write grids only through this
// model. A view that shows row 0 and column 0 as its headers gets them as
// header data.
class StringGridModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    // What a cell shows besides its text: edited since the register last held
    // its row, or read back otherwise than it was written.
    enum class CellMark : quint8
    {
        None,
        Changed,
        Differs,
    };
    // data() gives the cell's mark as an int under this role.
    static constexpr int MarkRole = Qt::UserRole + 1;

    // While one lives, every cell whose text changes is marked Changed: the
    // user's edits and file loads go through one.
    class MarkedEdit final
    {
    public:
        explicit MarkedEdit(StringGridModel& model) : m_model(model), m_before(model.m_marking)
        {
            model.m_marking = true;
        }
        ~MarkedEdit() { m_model.m_marking = m_before; }
        MarkedEdit(const MarkedEdit&) = delete;
        MarkedEdit& operator=(const MarkedEdit&) = delete;

    private:
        StringGridModel& m_model;
        const bool m_before;
    };

    // While one lives, the cells whose texts or marks change are told to views
    // once, when it ends, as one change over the rows and columns they span: a
    // whole grid filled from a file is one signal rather than one per cell.
    class GatheredChanges final
    {
    public:
        explicit GatheredChanges(StringGridModel& model);
        ~GatheredChanges();
        GatheredChanges(const GatheredChanges&) = delete;
        GatheredChanges& operator=(const GatheredChanges&) = delete;

    private:
        StringGridModel& m_model;
        const bool m_before;
    };

    StringGridModel(int columnCount, int rowCount, QObject* parent = nullptr);

    int ColCount() const { return m_columnCount; }
    int RowCount() const { return m_rowCount; }
    QString Cells(int column, int row) const;
    void SetCells(int column, int row, const QString& text);

    CellMark Mark(int column, int row) const;
    void SetMark(int column, int row, CellMark mark);
    // The register has just been seen holding this row.
    void ClearMarks(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The rectangle of cells that changed while changes were gathered.
    struct ChangedArea
    {
        int top = std::numeric_limits<int>::max();
        int left = std::numeric_limits<int>::max();
        int bottom = -1;
        int right = -1;

        static ChangedArea cell(int column, int row) { return {row, column, row, column}; }
        bool isEmpty() const { return bottom < 0; }
        void add(int column, int row)
        {
            top = std::min(top, row);
            left = std::min(left, column);
            bottom = std::max(bottom, row);
            right = std::max(right, column);
        }
    };

    qsizetype offset(int column, int row) const { return qsizetype(row) * m_columnCount + column; }
    void tellTextsChanged(const ChangedArea& area);
    void tellMarksChanged(const ChangedArea& area);
    void tellGathered();

    int m_columnCount;
    int m_rowCount;
    QList<QString> m_cells;
    QList<CellMark> m_marks;
    bool m_marking = false;
    bool m_gathering = false;
    ChangedArea m_changedTexts;
    ChangedArea m_changedMarks;
};
