#pragma once

#include <QByteArray>
#include <QList>

// One record of a BIFF8 workbook stream with the CONTINUE records that follow
// it joined to its data. A text that runs on into a CONTINUE record starts
// there again with an option byte, so the joints are kept.
struct XlsRecord final
{
    quint16 type = 0;
    QByteArray data;
    QList<qsizetype> continueStarts; // offsets in data where a CONTINUE began
};
