// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// One frame as the log shows it: its bytes and the ranges that must never be
// written in clear (a PIN, a password, a login and the checksum over them).
struct KktLoggedFrame
{
    struct Hidden
    {
        qsizetype From;
        qsizetype Count;
    };
    QByteArray Bytes;
    QList<Hidden> HiddenRanges;
};

// One register command as it went: the frames of its last attempt.
struct KktExchangeRecord
{
    QString Port;
    quint8 Command = 0;
    KktLoggedFrame Sent;
    KktLoggedFrame Received;
    quint8 Result = 0;
    int Attempts = 0;  // requests sent; more than one after busy answers
    QString PortError; // the system's reason when the port did not open
};

// The exchange log: one line per register command, appended to a file that only
// its owner can read. A line is written whole or not at all: what a full disk
// let through is taken back. At the size limit the file moves to ".1", ".1" to ".2",
// and the oldest goes, so the log never takes more than three times the limit.
class ExchangeLog final
{
public:
    static constexpr qint64 DefaultRotateBytes = 10 * 1024 * 1024;
    static constexpr int KeptOldFiles = 2;

    explicit ExchangeLog(QString filePath, qint64 rotateBytes = DefaultRotateBytes);

    const QString& FilePath() const { return m_filePath; }
    // The reason the last line could not be written; empty while all went well.
    const QString& ErrorString() const { return m_errorString; }

    void Record(const KktExchangeRecord& record);

    // The line for a record, without its line break.
    static QString Line(const QString& time, const KktExchangeRecord& record);
    // Bytes as hex pairs separated by blanks, hidden bytes as "**".
    static QString Hex(const KktLoggedFrame& frame);

    // The program folder when the user can write there, else the platform's
    // folder for application data (made when missing).
    static QString Folder(const QString& programDir);

private:
    bool OpenFile();
    void Rotate();
    // Writes on after a short write; false, with the system's reason in the
    // file's error string, when the bytes do not all go. The file is unbuffered.
    bool WriteWhole(const QByteArray& bytes);
    // Cuts what a failed write left after the last whole line.
    void TakeBackTornLine();

    const QString m_filePath;
    const qint64 m_rotateBytes;
    QFile m_file;
    qint64 m_size = 0;
    QString m_errorString;
    bool m_tornLine = false; // the file ends inside a line
};
