// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/common/ExchangeResult.h"

#include <QString>

class StringGridModel;
class TmyIniFile;

// The goods base file (*.dbtarn): an ini file with one section "ТОВАР_#n" per
// goods item and the keys "Наименование", "Тип шрифта", "Штрих-код", "Цена" and
// "Отдел/Услуга" holding the cell texts as they stand.
namespace GoodsBaseFile {

// Writes all 6000 items into the file. Sections and keys of an existing file
// keep their places, foreign ones included; the file is replaced atomically.
// No message on success.
ExchangeResult Save(const StringGridModel& goods, const QString& fileName);

// Fills columns 1 to 5 of every item from the file; a missing key or section
// gives the default (empty, "Узкий", empty, "0.00", "0"). A name that does not
// exist is created empty first. A file that cannot be read leaves the grid as
// it was. No message on success.
ExchangeResult Load(StringGridModel& goods, const QString& fileName);

// The same on a document already in memory.
void StoreDocument(const StringGridModel& goods, TmyIniFile& document);
void LoadDocument(const TmyIniFile& document, StringGridModel& goods);

} // namespace GoodsBaseFile
