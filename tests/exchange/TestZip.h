#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// ZIP packages made in the tests: hand-written workbooks, and bombs whose one
// deflated part inflates to far more than any price list.
namespace TestZip {

using Part = std::pair<QByteArray, QByteArray>; // name, bytes

// The parts stored without compression.
QByteArray Package(const QList<Part>& parts);

// The parts, then bombName deflated: bombPrefix followed by inflatedBytes
// letters 'A' (up to 4 GB - 1). About a thousandth of that in size.
QByteArray Bomb(const QList<Part>& parts, const QByteArray& bombName,
                const QByteArray& bombPrefix, quint32 inflatedBytes);

// A minimal Excel 2007+ workbook whose first sheet is sheetXml and, when given,
// with shared strings and styles.
QList<Part> XlsxParts(const QByteArray& sheetXml, const QByteArray& sharedStringsXml = {},
                      const QByteArray& stylesXml = {});

} // namespace TestZip
