#pragma once

#include <QLineEdit>

// The editor of a value cell of the GSM/Wi-Fi grid: typed characters pass the
// input rule of the cell's row; a paste is taken as if its characters were typed.
class GsmCellEditor final : public QLineEdit
{
    Q_OBJECT

public:
    GsmCellEditor(int gridRow, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool TypedTextAccepted(const QString& typed) const;
    void PasteTyped();

    int m_gridRow;
};
