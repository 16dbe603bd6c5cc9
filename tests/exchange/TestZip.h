// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// ZIP packages made in the tests: hand-written workbooks, and bombs whose one
// deflated part inflates to far more than any price list.
namespace TestZip {

using Part = std::pair<QByteArray, QByteArray>; // name, bytes

// What is wrong with a package: with its last part, or with its directory.
enum class Fault
{
    None,
    Deflated,             // nothing: the last part deflated
    WrongCrc,             // the last part's bytes do not match their CRC-32
    CutDeflate,           // the last part deflated, its data cut in half
    SizeBeyondFile,       // the last part's sizes reach beyond the end of the file
    UnknownMethod,        // the last part compressed by a method other than deflate
    DirectoryOutsideFile, // the central directory's offset beyond the end of the file
    Zip64,                // the end record leaves count and offset to ZIP64 records
};

// The parts stored without compression (but for the fault's).
QByteArray Package(const QList<Part>& parts, Fault fault = Fault::None);

// The parts, then bombName deflated: bombPrefix followed by inflatedBytes
// letters 'A' (up to 4 GB - 1). About a thousandth of that in size.
QByteArray Bomb(const QList<Part>& parts, const QByteArray& bombName,
                const QByteArray& bombPrefix, quint32 inflatedBytes);

// A minimal OpenDocument spreadsheet of one row with the cell texts.
QList<Part> OdsParts(const QList<QByteArray>& cells);
// A minimal OpenDocument spreadsheet whose one table holds rowsXml.
QList<Part> OdsTableParts(const QByteArray& rowsXml);

// A minimal Excel 2007+ workbook whose first sheet is sheetXml and, when given,
// with shared strings and styles.
QList<Part> XlsxParts(const QByteArray& sheetXml, const QByteArray& sharedStringsXml = {},
                      const QByteArray& stylesXml = {});

} // namespace TestZip
