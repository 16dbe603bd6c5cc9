// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"
#include "params/StringGridModel.h"
#include "params/TransferSession.h"

#include <QFrame>

class GsmGridView;
class Prompter;
class QLineEdit;
class TransferGuard;
class VerifyAfterWriteSetting;
struct TStructSetting;

// The GSM/Wi-Fi module parameters: a two-column grid of seven values that are
// written to the register or read from it one text parameter at a time, and a
// TCP test of the fiscal data operator's server (kept hidden).
class TFrameGsmSetting final : public QFrame
{
    Q_OBJECT

public:
    TFrameGsmSetting(Prompter& prompter, KktLink& link, const TStructSetting& settings,
                     QWidget* parent = nullptr);
    ~TFrameGsmSetting() override;

    // Headings, widths and row labels; the value cell of row 1 becomes current.
    void InitGsmGrid();

    // The grid's cells: column 1 holds the values of rows 1 to 7.
    StringGridModel& GsmGrid() { return m_grid; }
    const StringGridModel& GsmGrid() const { return m_grid; }

    // Hands the text of an open cell editor to the grid, so that what the user
    // sees is what is read.
    void CommitEdits();
    // True while a write or read runs; the window waits for TransferFinished.
    bool IsTransferring() const;
    // Ends a running write or read after the parameter under way, as "Прервать" does.
    void StopTransfer();
    // "Проверить после записи".
    bool VerifyAfterWrite() const;
    void SetVerifyAfterWrite(bool on);
    // The box shows the window's one setting rather than the frame's own.
    void FollowVerifySetting(VerifyAfterWriteSetting& setting);

    void Button3Click(); // "Записать в ККТ"
    void Button4Click(); // "Прочитать из ККТ"
    void Button1Click(); // "Получить IP по имени"
    void Button2Click(); // "Проверить соединение"

Q_SIGNALS:
    // A write or read has ended, whatever its outcome.
    void TransferFinished();
    // The user has turned "Проверить после записи" on or off.
    void VerifyAfterWriteChanged(bool on);

private:
    void CreateControls();
    void CreateServerTestControls();
    void Transfer(KktMode mode);

    Prompter& m_prompter;
    KktLink& m_link;
    const TStructSetting& m_settings;
    StringGridModel m_grid;

    GsmGridView* m_sgGsm = nullptr;
    TransferGuard* m_transfer = nullptr;
    QLineEdit* m_serverAddress = nullptr;
    // Every write and read, and where the last one that did not finish left off.
    TransferSession m_session;
};
