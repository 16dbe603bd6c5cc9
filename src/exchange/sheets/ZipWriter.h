// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// A ZIP package built in memory, each part deflated, as .xlsx workbooks are
// stored. Every part gets the same fixed date, so equal parts give equal bytes.
class ZipWriter final
{
public:
    // False when the part could not be compressed or the package would pass
    // the sizes a ZIP without ZIP64 records can give.
    bool AddPart(QByteArrayView name, QByteArrayView bytes);
    // The package with its central directory.
    QByteArray Finish() const;

private:
    struct Entry
    {
        QByteArray name;
        quint32 crc;
        quint32 compressedSize;
        quint32 size;
        quint32 localHeaderOffset;
    };

    static void PutCommonFields(QByteArray& out, const Entry& entry);

    QByteArray m_bytes;
    QList<Entry> m_entries;
};
