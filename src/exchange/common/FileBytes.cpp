// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/common/FileBytes.h"

#include "common/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace FileBytes {

std::optional<QString> NotRegularFileMessage(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists() || info.isFile() || info.isDir())
        return std::nullopt;
    return ReadFailedMessage(fileName, u"это не файл, а устройство или канал"_s);
}

std::optional<QByteArray> Read(const QString& fileName, QString& errorMessage)
{
    if (const std::optional<QString> notRegular = NotRegularFileMessage(fileName)) {
        errorMessage = *notRegular;
        return std::nullopt;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        errorMessage = ReadFailedMessage(fileName, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        errorMessage = ReadFailedMessage(fileName, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

bool Write(const QString& fileName, QByteArrayView bytes, QString& errorMessage)
{
    // Unbuffered: a short write (a full disk) then fails the write itself
    // instead of a flush that the commit might not notice.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        errorMessage = WriteFailedMessage(fileName, file.errorString());
        return false;
    }
    // A short write is no error of its own; writing the rest fails with the
    // system's reason (a full disk, a size limit).
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            break;
        written += count;
    }
    if (written != bytes.size() || !file.commit()) {
        errorMessage = WriteFailedMessage(fileName, file.errorString());
        return false;
    }
    return true;
}

QString ReadFailedMessage(const QString& fileName, const QString& reason)
{
    return u"Не удалось прочитать файл \"%1\":\r\n%2"_s.arg(QDir::toNativeSeparators(fileName),
                                                            RussianSystemReason(reason));
}

QString WriteFailedMessage(const QString& fileName, const QString& reason)
{
    return u"Не удалось записать файл \"%1\":\r\n%2"_s.arg(QDir::toNativeSeparators(fileName),
                                                           RussianSystemReason(reason));
}

} // namespace FileBytes
