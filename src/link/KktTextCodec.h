// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The register prints a 7-bit character set in which the Cyrillic capitals take
// the places of the Latin small letters and a few signs. These work on
// Windows-1251 bytes.
namespace KktTextCodec {

// For everything sent: control bytes dropped, capitals mapped, other high bytes blank.
QByteArray TextToKkt(QByteArrayView text);
// For texts read back that were sent converted: ends at 0x00 or 0x80.
QByteArray TextFromKkt(QByteArrayView text);
// For texts read back that were sent unconverted: drops bytes below 0x20.
QByteArray RawTextFromKkt(QByteArrayView text);

} // namespace KktTextCodec
