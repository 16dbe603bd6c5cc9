// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/TransferGuard.h"

#include "common/VerifyAfterWriteSetting.h"
#include "params/TransferMessages.h"
#include "params/TransferTracker.h"
#include "widgets/FrameControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

using namespace Qt::Literals::StringLiterals;

// Allows one transfer at a time for a frame and runs its progress display. Begin hands out a
// Running, whose lifetime is the transfer; ShowProgress then attaches a tracker, shows the
// controls and starts watching for Escape. The stop button and Escape both end in RequestStop,
// which passes the wish to the tracker. Destroying the Running undoes all of this and emits
// Finished. A verify checkbox mirrors a setting object in both directions, apart from the transfer
// itself.
TransferGuard::Running::Running(TransferGuard& guard) : m_guard(guard)
{
    m_guard.m_running = true;
}

TransferGuard::Running::~Running()
{
    m_guard.m_progressBar->hide();
    m_guard.m_stopButton->hide();
    m_guard.m_position->clear();
    // Qt ignores the removal when ShowProgress was never called and no filter is installed.
    QCoreApplication::instance()->removeEventFilter(&m_guard);
    // The tracker belongs to the caller and may be gone soon, so a later stop request must not
    // reach it.
    m_guard.m_tracker = nullptr;
    m_guard.m_running = false;
    // Emitted last, when m_running is already false, so a slot may begin the next transfer.
    Q_EMIT m_guard.Finished();
}

TransferGuard::TransferGuard(QWidget& frame)
    : QObject(&frame), m_frame(frame), m_progressBar(new QProgressBar(&frame)),
      m_position(FrameControls::NewLabel(u"LabelPosition"_s, QString(), &frame)),
      m_stopButton(FrameControls::NewButton(u"ButtonStop"_s, u"Пр&ервать"_s, &frame)),
      m_verifyBox(new QCheckBox(u"Проверить после зап&иси"_s, &frame)),
      m_verify(new VerifyAfterWriteSetting(this))
{
    m_progressBar->setObjectName(u"ProgressBar1"_s);
    m_progressBar->setAccessibleName(u"Ход обмена с ККТ"_s);
    m_progressBar->setRange(0, 100);
    m_progressBar->hide();
    // The buttons keep their place while the progress bar is hidden.
    QSizePolicy keepPlace = m_progressBar->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_progressBar->setSizePolicy(keepPlace);
    m_stopButton->hide();
    m_verifyBox->setObjectName(u"CheckVerify"_s);
    connect(m_stopButton, &QPushButton::clicked, this, &TransferGuard::RequestStop);
    connect(m_verifyBox, &QCheckBox::toggled, this, &TransferGuard::SetVerifyAfterWrite);
    FollowVerifySetting(*m_verify);
}

void TransferGuard::AddProgressControls(QBoxLayout& row)
{
    row.addWidget(m_progressBar, 1);
    row.addWidget(m_position);
    row.addWidget(m_stopButton);
}

std::optional<TransferGuard::Running> TransferGuard::Begin()
{
    // Events are processed during a transfer, so a second start can arrive before the first has
    // ended; it gets nullopt.
    if (m_running)
        return std::nullopt;
    // Built in place, since destroying a temporary Running would end the transfer at once. The
    // caller must keep the result for the whole transfer.
    return std::optional<Running>(std::in_place, *this);
}

// Serves a transfer made of several parts: with 20 rows before this tracker and 5 done by it, the
// position shows 25 of rowsTotal. The tracker must live until the Running ends or another tracker
// is shown.
void TransferGuard::ShowProgress(TransferTracker& tracker, int rowsBefore, int rowsTotal)
{
    m_tracker = &tracker;
    tracker.SetPositionReport([this, rowsBefore, rowsTotal](const TransferTracker::Position& at) {
        m_position->setText(
            TransferMessages::Position({rowsBefore + at.RowsDone, rowsTotal, at.MsLeft}));
    });
    m_position->setText(TransferMessages::Position({rowsBefore, rowsTotal, -1}));
    m_stopButton->show();
    // Escape stops a transfer only while one runs; otherwise it stays the
    // editors'. An open cell editor would take it first: the application's
    // filter sees the key before the editor's own does.
    QCoreApplication::instance()->installEventFilter(this);
    m_progressBar->setValue(0);
    m_progressBar->show();
    // Paints the controls now, before the caller's work occupies the thread.
    QCoreApplication::processEvents();
}

std::function<void(int percent)> TransferGuard::ProgressReporter()
{
    // The returned function holds this guard and must not be called after it is destroyed.
    return [this](int percent) { m_progressBar->setValue(percent); };
}

// Hides the bar alone; the stop button, the position and Escape keep working until the Running is
// destroyed.
void TransferGuard::HideProgress()
{
    m_progressBar->hide();
    QCoreApplication::processEvents();
}

bool TransferGuard::eventFilter(QObject* watched, QEvent* event)
{
    // The application's filter sees events of every object, so the type is checked before the
    // cast, and Escape outside this frame passes on.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->isWidgetType() &&
        m_frame.isAncestorOf(static_cast<QWidget*>(watched))) {
        RequestStop();
        // The key is consumed, so an open cell editor does not also close on it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TransferGuard::VerifyAfterWrite() const
{
    // Without a setting object, verification counts as off.
    return m_verify && m_verify->IsOn();
}

void TransferGuard::SetVerifyAfterWrite(bool on)
{
    if (m_verify)
        m_verify->SetOn(on);
}

void TransferGuard::FollowVerifySetting(VerifyAfterWriteSetting& setting)
{
    // Drops the link to the former setting, so the box follows one setting only. The box's own
    // toggled connection stays, as it writes to whatever m_verify points to.
    disconnect(m_verifyShown);
    m_verify = &setting;
    // Another box changing the setting is no change made in this frame.
    m_verifyShown =
        connect(m_verify, &VerifyAfterWriteSetting::Changed, m_verifyBox, [this](bool on) {
            const QSignalBlocker quiet(m_verifyBox);
            m_verifyBox->setChecked(on);
        });
    // Takes over the present value at once, since Changed reports only later ones; blocked, so it
    // is not written back.
    const QSignalBlocker quiet(m_verifyBox);
    m_verifyBox->setChecked(m_verify->IsOn());
}

void TransferGuard::RequestStop()
{
    // Before ShowProgress and after the Running ends there is no tracker, and the request does
    // nothing.
    if (m_tracker)
        m_tracker->RequestStop();
}
