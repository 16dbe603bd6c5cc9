#pragma once

#include <QString>
#include <optional>

// A legacy Excel workbook (*.xls) opened for reading through FreeXL. Failures
// leave a readable reason in ErrorString.
class FreeXlWorkbook final
{
public:
    explicit FreeXlWorkbook(const QString& fileName);
    ~FreeXlWorkbook();
    FreeXlWorkbook(const FreeXlWorkbook&) = delete;
    FreeXlWorkbook& operator=(const FreeXlWorkbook&) = delete;

    bool IsOpen() const { return m_handle != nullptr; }

    // Makes the worksheet (from 0) the one that RowCount and CellText read.
    bool SelectWorksheet(unsigned short index);
    // The number of the last used row of the selected worksheet (from 1).
    std::optional<unsigned int> RowCount();
    // The cell's value as text: empty for an empty cell or one outside the used
    // range, a number in its general form, a date or time as FreeXL writes it.
    std::optional<QString> CellText(unsigned int row, unsigned short column);

    QString ErrorString() const { return m_errorString; }

    // The general decimal form of a number: up to 15 significant digits, whole
    // numbers without a decimal part, an exponent only for very large or small values.
    static QString NumberText(double value);

private:
    bool check(int status);

    const void* m_handle = nullptr;
    QString m_errorString;
};
