#pragma once

#include "exchange/XlsGoodsRow.h"

#include <QList>
#include <QString>
#include <optional>

struct _GsfInput;

// Reads the goods rows of an Excel 97-2003 workbook: the compound file through
// libgsf, its Workbook stream through XlsWorkbookReader. Only the reader
// program kktxlsread calls this, under limits of memory and time, so that a
// damaged workbook ends that program, not the configurator.
namespace XlsSheetReader {

// The first worksheet's rows 2 up to its last used row, at most one per goods
// item; nothing, with the reason in error, when the workbook cannot be read.
std::optional<QList<XlsGoodsRow>> ReadGoodsRows(const QString& fileName, QString& error);
// The same from the bytes of a workbook file opened as a libgsf input.
std::optional<QList<XlsGoodsRow>> ReadGoodsRows(_GsfInput* workbookFile, QString& error);

} // namespace XlsSheetReader
