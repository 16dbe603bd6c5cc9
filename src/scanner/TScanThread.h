// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scanner/ScanPortReader.h"

#include <QObject>
#include <QString>
#include <QThread>

// The scanner reader: a thread of its own that sleeps until the scanner port
// reports received bytes, cuts them into codes at each carriage return and hands
// every code over by a queued signal, never waiting for it to be applied. It starts
// paused. The port is opened and closed in the reader thread, and every call below
// returns once the reader has done what was asked, except Resume.
class TScanThread final : public QObject
{
    Q_OBJECT

public:
    explicit TScanThread(const QString& programDir, QObject* parent = nullptr);
    ~TScanThread() override;

    // See ScanReader::OpenPort. Called while the reader is paused.
    bool OpenPort(const QString& portName, const QString& speedText);
    void ClosePort();
    // Returns once the reader has stopped taking bytes; it holds nothing then.
    void Pause();
    void Resume();
    bool IsRunning() const { return m_running; }

Q_SIGNALS:
    // Each code in the order received, an empty text for a code of a wrong length.
    void OnScanCode(const QString& code);
    // The running reader's port failed (the device went away) and was closed.
    void PortLost();

private:
    template <typename Call> void RunInReader(Call&& call);
    void ReaderLostPort(quint64 opening);

    QThread m_thread;
    ScanPortReader* m_reader; // lives in m_thread, which deletes it when it ends
    quint64 m_opening = 0;
    bool m_running = false;
};
