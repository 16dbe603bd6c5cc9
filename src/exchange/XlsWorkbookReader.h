#pragma once

#include "exchange/XlsGoodsSheet.h"

#include <QString>
#include <optional>

class XlsCompoundStream;

// Reads the goods rows from the BIFF8 workbook stream of an Excel 97-2003
// workbook: the first worksheet's rows 2 up to its last used row (whatever its
// dimensions record claims), at most one per goods item, columns C to F as
// texts. A formula cell gives the result the workbook stored for it. Nothing,
// with the reason in error, when the stream cannot be read.
namespace XlsWorkbookReader {

std::optional<XlsGoodsSheet> ReadGoodsSheet(const XlsCompoundStream& workbookStream,
                                            QString& error);

QString DamagedText();
QString PasswordText();

} // namespace XlsWorkbookReader
