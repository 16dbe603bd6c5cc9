#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QProgressBar;

// What a frame's register transfer shares with the window around it: whether
// one runs, its progress bar, and the signal that it has ended. Events are
// processed between the commands of a transfer, so a second press can arrive
// while one runs; it is refused, and the window waits for Finished to close.
class TransferGuard final : public QObject
{
    Q_OBJECT

public:
    // Marks a transfer as running for as long as it lives. On every way out the
    // progress bar hides, the transfer is over and Finished is emitted.
    class Running final
    {
    public:
        explicit Running(TransferGuard& guard);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        TransferGuard& m_guard;
    };

    explicit TransferGuard(QProgressBar& progressBar, QObject* parent = nullptr);

    bool IsRunning() const { return m_running; }
    // Nothing when a transfer already runs.
    [[nodiscard]] std::optional<Running> Begin();

    // Shows the bar at 0 and lets the window repaint before the first command.
    void ShowProgress();
    // What a transfer calls with its percentage: it moves the bar.
    std::function<void(int percent)> ProgressReporter();
    // Hides the bar once the commands are done and lets the window repaint.
    void HideProgress();

Q_SIGNALS:
    // A transfer has ended, whatever its outcome.
    void Finished();

private:
    QProgressBar& m_progressBar;
    bool m_running = false;
};
