#include "widgets/TransferGuard.h"

#include <QCoreApplication>
#include <QProgressBar>

TransferGuard::Running::Running(TransferGuard& guard) : m_guard(guard)
{
    m_guard.m_running = true;
}

TransferGuard::Running::~Running()
{
    m_guard.m_progressBar.hide();
    m_guard.m_running = false;
    Q_EMIT m_guard.Finished();
}

TransferGuard::TransferGuard(QProgressBar& progressBar, QObject* parent)
    : QObject(parent), m_progressBar(progressBar)
{
}

std::optional<TransferGuard::Running> TransferGuard::Begin()
{
    if (m_running)
        return std::nullopt;
    return std::optional<Running>(std::in_place, *this);
}

void TransferGuard::ShowProgress()
{
    m_progressBar.setValue(0);
    m_progressBar.show();
    QCoreApplication::processEvents();
}

std::function<void(int percent)> TransferGuard::ProgressReporter()
{
    return [this](int percent) { m_progressBar.setValue(percent); };
}

void TransferGuard::HideProgress()
{
    m_progressBar.hide();
    QCoreApplication::processEvents();
}
