#pragma once

#include "link/KktLink.h"
#include "params/StringGridModel.h"

#include <QFrame>
#include <optional>

class GsmGridView;
class Prompter;
class QLineEdit;
class QProgressBar;
struct GsmParameter;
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

    bool IsTransferring() const { return m_transferring; }

    void Button3Click(); // "Записать в ККТ"
    void Button4Click(); // "Прочитать из ККТ"
    void Button1Click(); // "Получить IP по имени"
    void Button2Click(); // "Проверить соединение"

Q_SIGNALS:
    // A write or read has ended, whatever its outcome.
    void TransferFinished();

private:
    void CreateControls();
    void CreateServerTestControls();
    void Transfer(KktMode mode);
    void RunTransfer(KktMode mode);
    bool WriteParameter(const KktConnection& connection, const GsmParameter& parameter);
    std::optional<QString> ReadParameter(const KktConnection& connection,
                                         const GsmParameter& parameter);
    KktConnection Connection() const;

    Prompter& m_prompter;
    KktLink& m_link;
    const TStructSetting& m_settings;
    StringGridModel m_grid;
    bool m_transferring = false;

    GsmGridView* m_sgGsm = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLineEdit* m_serverAddress = nullptr;
};
