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

// An import reads regular files only: a device or a pipe would never end (or
// never begin, for a pipe without a writer). The message when the file exists
// but is none; nothing when it is one or does not exist (its opening then says
// why).
std::optional<QString> NotRegularFileMessage(const QString& fileName);

// The file's bytes, or nothing with the reason in errorMessage.
std::optional<QByteArray> Read(const QString& fileName, QString& errorMessage);

// False with the reason in errorMessage when the file could not be replaced.
bool Write(const QString& fileName, QByteArrayView bytes, QString& errorMessage);

QString ReadFailedMessage(const QString& fileName, const QString& reason);
QString WriteFailedMessage(const QString& fileName, const QString& reason);

} // namespace FileBytes
