#pragma once

#include "exchange/XlsGoodsRow.h"

#include <QList>
#include <QString>
#include <optional>

// Reads the goods rows of a workbook through FreeXL. FreeXL is not safe against
// damaged files, so only the reader program kktxlsread calls this: a workbook
// that breaks FreeXL ends that program, not the configurator.
namespace XlsSheetReader {

// The first worksheet's rows 2 up to its last used row, at most one per goods
// item; nothing, with the reason in error, when the workbook cannot be read.
std::optional<QList<XlsGoodsRow>> ReadGoodsRows(const QString& fileName, QString& error);

} // namespace XlsSheetReader
