// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

// One self-updating line on a terminal: commands done of the total, the rate and
// the time left. Off a terminal it prints nothing, so scripts see only errors.
class TransferProgress final
{
public:
    // stream is where the line goes (standard error); shown only when it is a
    // terminal.
    explicit TransferProgress(std::FILE* stream);

    void start(const QString& what, int total);
    void step();
    // Clears the line, so what follows starts at the left margin.
    void finish();

    int done() const { return m_done; }

private:
    void draw();

    std::FILE* m_stream;
    bool m_shown;
    QString m_what;
    int m_total = 0;
    int m_done = 0;
    QElapsedTimer m_clock;
    qint64 m_drawnAtMs = -1;
    int m_width = 0;
};
