// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"
#include "exchange/onec/TtmpStringData.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

class StringGridModel;

// The 1C exchange file (*.1cdb): Windows-1251 text with CR LF line ends; a line
// holding the byte 0x01, one line per goods item (0x02, the item number and five
// texts separated by TABs, 0x03), and a line holding the byte 0x04.
namespace OneCExchangeFile {

// Writes all 6000 items, empty ones too. Success carries "Файл успешно сохранен!".
ExchangeResult Export(const StringGridModel& goods, const QString& fileName);
QByteArray ExportBytes(const StringGridModel& goods);

// Reads and checks the whole file before the grid is touched: a file that cannot
// be read or is rejected leaves the grid as it was. An accepted file resets the
// goods and fills the rows it names; success carries "Загружено N позиций!".
ExchangeResult Import(StringGridModel& goods, const QString& fileName);
ExchangeResult ImportBytes(StringGridModel& goods, QByteArrayView bytes);

// The item records of an acceptable file in file order, or nothing when the
// file is rejected.
std::optional<QList<TtmpStringData>> Parse(QByteArrayView bytes);

QString RejectedMessage(); // "Структура файла не соответствует стандарту!"

} // namespace OneCExchangeFile
