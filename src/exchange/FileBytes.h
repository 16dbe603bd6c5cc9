// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Whole-file reads and writes for the exchange files, with the error texts the
// user sees. A write replaces the file atomically: when it fails at any point
// the previous file stays as it was.
namespace FileBytes {

// The file's bytes, or nothing with the reason in errorMessage.
std::optional<QByteArray> Read(const QString& fileName, QString& errorMessage);

// False with the reason in errorMessage when the file could not be replaced.
bool Write(const QString& fileName, QByteArrayView bytes, QString& errorMessage);

QString ReadFailedMessage(const QString& fileName, const QString& reason);
QString WriteFailedMessage(const QString& fileName, const QString& reason);

} // namespace FileBytes
