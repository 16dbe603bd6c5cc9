// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ExchangeLog.h"

#include "common/OwnerOnlyFile.h"
#include "common/SettingsFile.h"
#include "common/Windows1251.h"
#include "link/KktResultWords.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

// Appends one Windows-1251 line per exchange to a log file and keeps older files beside it. Record
// is the way in: it builds the line through Line and Hex, opens the file when needed, rotates it
// when the line would pass the limit, and writes. m_size holds the length before the current line,
// so that a torn line can be cut off again. A failed open or write leaves its reason in
// m_errorString, and the next Record tries to open the file again.
ExchangeLog::ExchangeLog(QString filePath, qint64 rotateBytes)
    : m_filePath(std::move(filePath)), m_rotateBytes(rotateBytes)
{
}

QString ExchangeLog::Hex(const KktLoggedFrame& frame)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Three characters a byte, less the space after the last: 2 bytes give 5 characters. An empty
    // frame is kept from giving a length of -1.
    QString text(frame.Bytes.size() * 3 - (frame.Bytes.isEmpty() ? 0 : 1), u' ');
    for (qsizetype i = 0; i < frame.Bytes.size(); ++i) {
        const auto byte = static_cast<quint8>(frame.Bytes[i]);
        text[i * 3] = QLatin1Char(kDigits[byte >> 4]);
        text[i * 3 + 1] = QLatin1Char(kDigits[byte & 0x0F]);
    }
    for (const KktLoggedFrame::Hidden& hidden : frame.HiddenRanges) {
        // Cut to the bytes the frame has, since a range may reach past them. Each hidden byte
        // keeps its place as two stars.
        const qsizetype end = std::min(hidden.From + hidden.Count, frame.Bytes.size());
        for (qsizetype i = std::max<qsizetype>(hidden.From, 0); i < end; ++i) {
            text[i * 3] = u'*';
            text[i * 3 + 1] = u'*';
        }
    }
    return text;
}

QString ExchangeLog::Line(const QString& time, const KktExchangeRecord& record)
{
    QString result = QString::number(record.Result) + u' ' + KktResultWords::Meaning(record.Result);
    // Attempts includes the first try, so 3 attempts show as 2 repeats.
    if (record.Attempts > 1)
        result += u", повтор %1"_s.arg(record.Attempts - 1);
    if (!record.PortError.isEmpty())
        result += u" ("_s + record.PortError + u')';
    // Only printable ASCII is shown as itself; a tab or line break here would split the line's
    // columns.
    const QChar command = record.Command >= 0x20 && record.Command < 0x7F
                              ? QChar(QLatin1Char(char(record.Command)))
                              : u'?';
    return time + u'\t' + record.Port + u'\t' + command + u'\t' + u"> "_s + Hex(record.Sent) +
           u'\t' + u"< "_s + Hex(record.Received) + u'\t' + result;
}

void ExchangeLog::Record(const KktExchangeRecord& record)
{
    const QString time = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s);
    QByteArray line = Windows1251::encode(Line(time, record)) + "\r\n";
    if (!m_file.isOpen() && !OpenFile())
        return;
    // With a limit of 1000, a file of 950 bytes rotates before a line of 60. An empty file takes a
    // line of any length, as rotating would gain no room.
    if (m_size > 0 && m_size + line.size() > m_rotateBytes) {
        Rotate();
        if (!m_file.isOpen())
            return;
    }
    if (m_tornLine)
        line.prepend("\r\n");
    if (!WriteWhole(line)) {
        // The reason is taken before close, which can clear it. Closing also flushes what is still
        // buffered, so it comes before the sizes are compared.
        m_errorString = m_file.errorString();
        m_file.close();
        TakeBackTornLine();
        return;
    }
    m_size += line.size();
    m_tornLine = false;
    m_errorString.clear();
}

bool ExchangeLog::WriteWhole(const QByteArray& bytes)
{
    // A short write gives no reason; the next write, of the rest, meets the
    // trouble at once and says what it is.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

void ExchangeLog::TakeBackTornLine()
{
    // Cutting frees space, so it works on a full disk; where it does not, the
    // next line starts on a line of its own.
    if (QFileInfo(m_filePath).size() > m_size && !QFile::resize(m_filePath, m_size))
        m_tornLine = true;
}

bool ExchangeLog::OpenFile()
{
    m_file.setFileName(m_filePath);
    if (!OwnerOnlyFile::OpenForAppend(m_file, true)) {
        m_errorString = m_file.errorString();
        return false;
    }
    // Lines already in the file count towards the limit.
    m_size = m_file.size();
    return true;
}

void ExchangeLog::Rotate()
{
    m_file.close();
    const auto oldName = [this](int age) { return m_filePath + u'.' + QString::number(age); };
    // The oldest goes first and the renames run downwards, because QFile::rename does not replace
    // an existing file. If three were kept, .3 would be removed, .2 become .3 and .1 become .2,
    // leaving .1 free for the current file.
    QFile::remove(oldName(KeptOldFiles));
    for (int age = KeptOldFiles - 1; age >= 1; --age)
        QFile::rename(oldName(age), oldName(age + 1));
    QFile::rename(m_filePath, oldName(1));
    // If this fails the file stays closed, which Record checks after rotating.
    OpenFile();
}

QString ExchangeLog::Folder(const QString& programDir)
{
    const QFileInfo program(programDir);
    if (program.isDir() && SettingsFile::ProgramDirWritable(programDir))
        return programDir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // writableLocation only names a folder, which may not exist yet.
    QDir().mkpath(data);
    return data;
}
