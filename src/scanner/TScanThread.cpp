// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanner/TScanThread.h"

using namespace Qt::Literals::StringLiterals;

// Runs the scanner reader in a thread of its own and relays its signals to the thread this object
// lives in. Opening, closing and pausing block the caller until the reader has executed them,
// while Resume is only queued. The opening count and the running flag stay on the caller's side,
// where they filter out port losses that arrive late.
TScanThread::TScanThread(const QString& programDir, QObject* parent)
    : QObject(parent), m_reader(new ScanPortReader(programDir))
{
    m_thread.setObjectName(u"ScanReader"_s);
    m_reader->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_reader, &QObject::deleteLater);
    connect(m_reader, &ScanPortReader::ScanCode, this, &TScanThread::OnScanCode,
            Qt::QueuedConnection);
    connect(m_reader, &ScanPortReader::PortLost, this, &TScanThread::ReaderLostPort,
            Qt::QueuedConnection);
    m_thread.start();
}

TScanThread::~TScanThread()
{
    // The thread must have ended before its QThread member is destroyed.
    m_thread.quit();
    m_thread.wait();
}

template <typename Call> void TScanThread::RunInReader(Call&& call)
{
    // A blocking queued call from the reader's own thread would deadlock.
    Q_ASSERT(QThread::currentThread() != &m_thread);
    QMetaObject::invokeMethod(m_reader, std::forward<Call>(call), Qt::BlockingQueuedConnection);
}

bool TScanThread::OpenPort(const QString& portName, const QString& speedText)
{
    const quint64 opening = ++m_opening;
    bool opened = false;
    RunInReader([&] { opened = m_reader->OpenPort(portName, speedText, opening); });
    return opened;
}

void TScanThread::ClosePort()
{
    RunInReader([this] { m_reader->ClosePort(); });
}

void TScanThread::Pause()
{
    // Cleared first, so a loss still queued is dropped on delivery.
    m_running = false;
    RunInReader([this] { m_reader->Pause(); });
}

void TScanThread::Resume()
{
    m_running = true;
    QMetaObject::invokeMethod(
        m_reader, [reader = m_reader] { reader->Resume(); }, Qt::QueuedConnection);
}

void TScanThread::ReaderLostPort(quint64 opening)
{
    // A loss reported after the port was closed or opened anew is out of date.
    if (opening == m_opening && m_running)
        Q_EMIT PortLost();
}
