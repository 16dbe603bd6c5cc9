// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/xls/XlsGoodsSheet.h"

#include <optional>
#include <string>
#include <string_view>

class XlsCompoundStream;

// Reads the goods rows of an Excel 97-2003 workbook: the first worksheet's
// rows 2 up to its last used row (whatever its dimensions record claims), at
// most one per goods item, columns C to F as texts. A formula cell gives the
// result the workbook stored for it. Nothing, with the reason in error, when
// the workbook cannot be read. Only the reader program kktxlsread reads a
// workbook, under limits of memory and time, so that a damaged one ends that
// program, not the configurator.
namespace XlsWorkbookReader {

// From the bytes of a workbook file: its compound file's Workbook stream.
std::optional<XlsGoodsSheet> ReadGoodsSheet(std::string_view workbookFile, std::u16string& error);
// From the BIFF8 workbook stream itself.
std::optional<XlsGoodsSheet> ReadGoodsSheet(const XlsCompoundStream& workbookStream,
                                            std::u16string& error);

std::u16string_view DamagedText();
std::u16string_view PasswordText();

} // namespace XlsWorkbookReader
