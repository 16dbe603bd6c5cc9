#pragma once

#include "exchange/XlsGoodsRow.h"
#include "exchange/XlsGoodsSheet.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// Reads the goods rows of an Excel 97-2003 workbook: the compound file through
// XlsCompoundStream, its Workbook stream through XlsWorkbookReader. Only the
// reader program kktxlsread calls this, under limits of memory and time, so
// that a damaged workbook ends that program, not the configurator.
namespace XlsSheetReader {

// The first worksheet's rows 2 up to its last used row, at most one per goods
// item; nothing, with the reason in error, when the workbook cannot be read.
std::optional<XlsGoodsSheet> ReadGoodsSheet(const QString& fileName, QString& error);
// The same from the bytes of a workbook file.
std::optional<XlsGoodsSheet> ReadGoodsSheet(QByteArrayView workbookFile, QString& error);
// The same rows as texts.
std::optional<QList<XlsGoodsRow>> ReadGoodsRows(QByteArrayView workbookFile, QString& error);

} // namespace XlsSheetReader
