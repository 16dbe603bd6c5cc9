/*
 * Opens an *.xls workbook through FreeXL and hands out its cells as text. The constructor does the
 * opening and leaves either a handle or an error text, so callers check IsOpen first, then select
 * a worksheet, and only then ask for RowCount and CellText. FreeXL status codes pass through
 * check, which keeps the reason in m_errorString and reduces the outcome to a bool. The handle
 * belongs to the object and is closed by the destructor.
 */
#include "exchange/FreeXlWorkbook.h"

#include <QFile>
#include <QFileInfo>
#include <freexl.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Several statuses share one text because the user can do the same about them; the callers that
// need the exact cause append the status number themselves.
QString describe(int status)
{
    switch (status) {
    case FREEXL_FILE_NOT_FOUND:
        return u"файл не найден или недоступен для чтения"_s;
    case FREEXL_INSUFFICIENT_MEMORY:
        return u"недостаточно памяти"_s;
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return u"файл не является книгой Excel 97-2003 (*.xls)"_s;
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return u"в книге нет листов"_s;
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return u"тексты книги записаны в неподдерживаемой кодировке"_s;
    default:
        return u"книга повреждена или записана в неподдерживаемом формате"_s;
    }
}

} // namespace

FreeXlWorkbook::FreeXlWorkbook(const QString& fileName)
{
    // FreeXL takes a folder for a damaged workbook.
    if (!QFileInfo(fileName).isFile()) {
        m_errorString = describe(FREEXL_FILE_NOT_FOUND);
        return;
    }
    const void* handle = nullptr;
    // encodeName gives the path in the file system's encoding; its temporary lives until the call
    // returns, so the pointer stays valid for FreeXL.
    const int status = freexl_open(QFile::encodeName(fileName).constData(), &handle);
    if (status != FREEXL_OK) {
        // FreeXL wants its handle closed even when the opening failed.
        freexl_close(handle);
        m_errorString = describe(status) + u" (FreeXL %1)"_s.arg(status);
        return;
    }
    m_handle = handle;
    unsigned int password = 0;
    if (check(freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password)) &&
        password == FREEXL_BIFF_OBFUSCATED) {
        // Closing and clearing the handle makes IsOpen false and keeps the destructor from closing
        // it a second time.
        m_errorString = u"книга защищена паролем"_s;
        freexl_close(m_handle);
        m_handle = nullptr;
    }
}

FreeXlWorkbook::~FreeXlWorkbook()
{
    if (m_handle)
        freexl_close(m_handle);
}

bool FreeXlWorkbook::SelectWorksheet(unsigned short index)
{
    return check(freexl_select_active_worksheet(m_handle, index));
}

std::optional<unsigned int> FreeXlWorkbook::RowCount()
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (!check(freexl_worksheet_dimensions(m_handle, &rows, &columns)))
        return std::nullopt;
    return rows;
}

std::optional<QString> FreeXlWorkbook::CellText(unsigned int row, unsigned short column)
{
    FreeXL_CellValue value;
    const int status = freexl_get_cell_value(m_handle, row, column, &value);
    // A position outside the sheet is an ordinary empty cell, so it bypasses check and leaves
    // m_errorString alone; nullopt is kept for real failures.
    if (status == FREEXL_ILLEGAL_CELL_ROW_COL)
        return QString();
    if (!check(status))
        return std::nullopt;
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(value.value.text_value);
    default:
        return QString();
    }
}

QString FreeXlWorkbook::NumberText(double value)
{
    // Written as Excel writes a number in the General format: 1E+20, 1E-05, and
    // zero without a sign.
    if (value == 0)
        return u"0"_s;
    // Fifteen digits hide binary rounding: 0.1 + 0.2 becomes 0.3. The 'g' form drops trailing
    // zeros, and toUpper turns 1e+20 into 1E+20.
    return QString::number(value, 'g', 15).toUpper();
}

// A success does not clear m_errorString, so the text is meaningful only right after a call that
// failed.
bool FreeXlWorkbook::check(int status)
{
    if (status == FREEXL_OK)
        return true;
    m_errorString = describe(status) + u" (FreeXL %1)"_s.arg(status);
    return false;
}
