// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class TransferTracker;
class VerifyAfterWriteSetting;

// What a frame's register transfer shares with the frame and the window around
// it: whether one runs, its controls (the progress bar, where it is with the
// time left, "Прервать" and Escape to stop it, "Проверить после записи"), and
// the signal that it has ended. Events are processed between the commands of a
// transfer, so a second press can arrive while one runs; it is refused, and the
// window waits for Finished to close.
class TransferGuard final : public QObject
{
    Q_OBJECT

public:
    // Marks a transfer as running for as long as it lives. On every way out the
    // progress controls hide, the transfer is over and Finished is emitted.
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

    // Makes the controls as children of the frame; Escape stops a transfer while
    // the focus is anywhere in it, a cell editor included.
    explicit TransferGuard(QWidget& frame);

    // Lays out the progress bar, taking the room left, then the position and the
    // stop button. The buttons after them keep their place while these hide.
    void AddProgressControls(QBoxLayout& row);
    QProgressBar& ProgressBar() { return *m_progressBar; }
    QCheckBox& VerifyBox() { return *m_verifyBox; }
    QPushButton& StopButton() { return *m_stopButton; }
    bool VerifyAfterWrite() const;
    // Sets the setting the box shows, without telling the box's own listeners.
    void SetVerifyAfterWrite(bool on);
    // The box shows and changes setting from now on, instead of a setting of
    // this frame's own.
    void FollowVerifySetting(VerifyAfterWriteSetting& setting);

    bool IsRunning() const { return m_running; }
    // Nothing when a transfer already runs.
    [[nodiscard]] std::optional<Running> Begin();

    // Shows the bar at 0 and the position (rowsBefore rows of rowsTotal done by
    // an earlier run this one continues), lets "Прервать" and Escape stop the
    // tracker's transfer, and lets the window repaint before the first command.
    void ShowProgress(TransferTracker& tracker, int rowsBefore, int rowsTotal);
    // What a transfer calls with its percentage: it moves the bar.
    std::function<void(int percent)> ProgressReporter();
    // Hides the bar once the commands are done and lets the window repaint.
    void HideProgress();
    // Ends the transfer shown after the command under way, as "Прервать" does.
    void RequestStop();

Q_SIGNALS:
    // A transfer has ended, whatever its outcome.
    void Finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_frame;
    QProgressBar* m_progressBar;
    QLabel* m_position;
    QPushButton* m_stopButton;
    QCheckBox* m_verifyBox;
    // The window's setting may go before the frames it holds.
    QPointer<VerifyAfterWriteSetting> m_verify;
    QMetaObject::Connection m_verifyShown;
    TransferTracker* m_tracker = nullptr;
    bool m_running = false;
};
