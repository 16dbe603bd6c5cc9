// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The numbers of the ZIP format that both the package reader and the writer
// use: the record signatures and the compression methods.
namespace ZipFormat {

constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr quint32 kDirectoryRecordSignature = 0x02014b50;
constexpr quint32 kDirectoryEndSignature = 0x06054b50;

constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;

} // namespace ZipFormat
