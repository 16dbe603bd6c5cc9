// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileContents.h"
#include "exchange/common/ExchangeResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <functional>

// Files of the exchange tests: fixtures under tests/data/exchange and files
// written into temporary folders.
QString ExchangeData(const QString& relativePath);
// The workbook reader program of this build.
QString XlsReader();
// Compares two files' bytes and names the first line that differs.
void VerifySameBytes(const QByteArray& actual, const QByteArray& expected);

// The ways a save fails in the tests: the target's folder does not exist, or the
// disk fills up in the middle of the write (a file size limit of the process
// stands in for a full disk where the platform has one).
enum class SaveFailure
{
    MissingFolder,
    DiskFull,
};
Q_DECLARE_METATYPE(SaveFailure)

// The column "failure" with one row for each way the platform allows.
void AddSaveFailureRows();

// Runs save on a target named fileName that fails as given, and checks that the
// failure is reported with the file's name and that the file that was there
// before stays as it was, with no stray file beside it.
void VerifySaveFailure(SaveFailure failure, const QString& fileName,
                       const std::function<ExchangeResult(const QString& path)>& save);
