// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gsm/TFrameGsmSetting.h"

#include "common/Prompter.h"
#include "gsm/GsmParameter.h"
#include "gsm/GsmSection.h"
#include "gsm/GsmTransferPlan.h"
#include "gsm/ServerConnection.h"
#include "link/ConnectionFromSettings.h"
#include "params/TransferReport.h"
#include "ui/gsm/GsmGridView.h"
#include "widgets/FrameControls.h"
#include "widgets/KeyRuleValidator.h"
#include "widgets/TransferGuard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace FrameControls;

namespace {

constexpr int kValueColumn = GsmTransferPlan::ValueColumn;
constexpr int kLabelColumnWidth = 250;
// Together with the label column this makes 845 pixels, a sum that InitGsmGrid keeps when it
// widens the labels.
constexpr int kValueColumnWidth = 595;
constexpr int kCellPadding = 12;
// Counts the heading row too. It is not derived from the parameter table, so every gridRow there
// must stay below it.
constexpr int kGridRows = 8;
constexpr int kServerPortRow = 3; // "Порт сервера ОФД"
// Taken at compile time from the type that GsmParameters() returns, so that must stay a type with
// a tuple size, such as std::array.
constexpr int kParameterCount = int(std::tuple_size_v<std::decay_t<decltype(GsmParameters())>>);
constexpr auto kServerConnectionWait = 100ms;

const QString kInternetOnly =
    u"ВНИМАНИЕ!\r\nДанная функция доступна лишь для ПК подключенных к Интернету!"_s;

QString HelpText()
{
    // Each entry is one line of the help; the empty ones make the blank lines at the top and
    // between the two lists.
    return QStringList{
        QString(),
        u"Для ККТ с GSM модулем заполняются следующие поля:"_s,
        u" * PIN-код сим карты"_s,
        u" * APN строка для подключения к Internet. Уточняйте у оператора сотовой связи."_s,
        u" * Логин для подключения к Internet. Уточняйте у оператора сотовой связи."_s,
        u" * Пароль для подключения к Intenet. Уточняйте у оператора сотовой связи."_s,
        QString(),
        u"Для ККТ с Wi-Fi модулем заполняются следующие поля:"_s,
        u" * PIN-код сим карты не заполняется."_s,
        u" * APN строка для подключения к Internet. Наименование Wi-Fi сети. "_s,
        u" * Логин для подключения к Internet. Логин Wi-Fi сети."_s,
        u" * Пароль для подключения к Intenet. Пароль Wi-Fi сети."_s,
    }
        .join(u'\n');
}

} // namespace

TFrameGsmSetting::TFrameGsmSetting(Prompter& prompter, KktLink& link,
                                   const TStructSetting& settings, QWidget* parent)
    : QFrame(parent), m_prompter(prompter), m_link(link), m_settings(settings),
      m_grid(2, kGridRows),
      m_session([this](TransferTracker& tracker, int rowsBefore,
                       int rowsTotal) { m_transfer->ShowProgress(tracker, rowsBefore, rowsTotal); },
                &prompter)
{
    setObjectName(u"FrameGsmSetting"_s);
    resize(903, 587);
    CreateControls();
    CreateServerTestControls();
}

// Left to its parent, the view would be deleted in the base class destructor, after the member
// m_grid is gone. Deleting it here also removes it from the parent's children, so it is not
// deleted twice.
TFrameGsmSetting::~TFrameGsmSetting()
{
    // The grid view goes before the model it shows.
    delete m_sgGsm;
}

void TFrameGsmSetting::CreateControls()
{
    auto* title = NewTitle(u"Label1"_s, u"Параметры GSM/Wi-Fi"_s, this);

    m_sgGsm = new GsmGridView(this);
    m_sgGsm->setObjectName(u"sgGsm"_s);
    m_sgGsm->setAccessibleName(u"Параметры GSM/Wi-Fi"_s);
    m_sgGsm->setModel(&m_grid);
    // Exactly high enough for all rows: 8 times 21 is 168 pixels, plus the frame above and below.
    // The row height is read from the view, so a change there carries over; the hidden column
    // header adds nothing.
    m_sgGsm->setFixedHeight(kGridRows * m_sgGsm->verticalHeader()->defaultSectionSize() +
                            2 * m_sgGsm->frameWidth());

    auto* memo = new QPlainTextEdit(HelpText(), this);
    memo->setObjectName(u"Memo1"_s);
    memo->setAccessibleName(u"Пояснения к параметрам"_s);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setBackgroundRole(QPalette::Window);
    // The text area is painted by the viewport, a widget of its own, so it needs the window's
    // background role as well.
    memo->viewport()->setBackgroundRole(QPalette::Window);

    // Made before the bottom row, which takes its progress controls and verify box from it. The
    // other methods use m_transfer without a null check, so nothing may call them earlier.
    m_transfer = new TransferGuard(*this);
    m_transfer->ProgressBar().setTextVisible(false);
    connect(m_transfer, &TransferGuard::Finished, this, &TFrameGsmSetting::TransferFinished);
    connect(&m_transfer->VerifyBox(), &QCheckBox::toggled, this,
            &TFrameGsmSetting::VerifyAfterWriteChanged);

    auto* writeButton = NewButton(u"Button3"_s, u"&Записать в ККТ"_s, this);
    connect(writeButton, &QPushButton::clicked, this, &TFrameGsmSetting::Button3Click);
    auto* readButton = NewButton(u"Button4"_s, u"П&рочитать из ККТ"_s, this);
    connect(readButton, &QPushButton::clicked, this, &TFrameGsmSetting::Button4Click);

    auto* bottom = new QHBoxLayout;
    m_transfer->AddProgressControls(*bottom);
    // The stretch keeps the progress controls at the left and pushes the verify box and the
    // buttons to the right.
    bottom->addStretch(1);
    bottom->addWidget(&m_transfer->VerifyBox());
    bottom->addWidget(writeButton);
    bottom->addWidget(readButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignRight);
    layout->addWidget(NewRule(u"Bevel1"_s, this));
    layout->addWidget(m_sgGsm);
    // The help text takes all the height left over, since the grid's height is fixed.
    layout->addWidget(memo, 1);
    layout->addWidget(NewRule(u"Bevel2"_s, this));
    layout->addLayout(bottom);
}

// The server test sits outside the layout at its own place and stays hidden.
void TFrameGsmSetting::CreateServerTestControls()
{
    auto* label = NewLabel(u"Label2"_s, u"IP адрес сервера:"_s, this);
    label->move(423, 48);

    m_serverAddress = new QLineEdit(this);
    m_serverAddress->setObjectName(u"Edit2"_s);
    label->setBuddy(m_serverAddress);
    m_serverAddress->setGeometry(520, 44, 153, 21);
    // This rule is about characters, not about a whole address: "1..2" consists of digits and
    // points as well. Button2Click therefore still parses the text before using it.
    new KeyRuleValidator(*m_serverAddress,
                         [] { return KeyRule::DigitsAndPoints(KeyRule::NoLimit); });

    auto* byName = NewButton(u"Button1"_s, u"Получить &IP по имени"_s, this);
    byName->setGeometry(680, 42, 137, 25);
    connect(byName, &QPushButton::clicked, this, &TFrameGsmSetting::Button1Click);

    auto* check = NewButton(u"Button2"_s, u"Проверить &соединение"_s, this);
    check->setGeometry(680, 68, 137, 25);
    connect(check, &QPushButton::clicked, this, &TFrameGsmSetting::Button2Click);

    // The casts give the list one element type; a braced list of different pointer types would not
    // compile in a range for.
    for (QWidget* control : {static_cast<QWidget*>(label), static_cast<QWidget*>(m_serverAddress),
                             static_cast<QWidget*>(byName), static_cast<QWidget*>(check)})
        control->hide();
}

// Fills the heading row and the label column, then sizes the columns to the labels. The
// constructor does not call it, so until it runs the grid has neither these texts nor a current
// cell.
void TFrameGsmSetting::InitGsmGrid()
{
    m_grid.SetCells(0, 0, u"Параметр"_s);
    m_grid.SetCells(kValueColumn, 0, u"Значение"_s);
    for (const GsmParameter& parameter : GsmParameters())
        m_grid.SetCells(0, parameter.gridRow, parameter.label.toString());
    // The labels keep their column wide enough to be read whole in any font; the
    // value column gives up what the label column takes beyond its width.
    int labelWidth = kLabelColumnWidth;
    // Measured in the view's font. If the widest label takes 280 pixels, the label column becomes
    // 292 and the value column 250 + 595 - 292 = 553, so the total stays 845. Labels that fit in
    // 250 with the padding leave both widths as they are.
    for (const GsmParameter& parameter : GsmParameters())
        labelWidth = std::max(labelWidth,
                              m_sgGsm->fontMetrics().horizontalAdvance(parameter.label.toString()) +
                                  kCellPadding);
    m_sgGsm->setColumnWidth(0, labelWidth);
    m_sgGsm->setColumnWidth(kValueColumn, kLabelColumnWidth + kValueColumnWidth - labelWidth);
    // Row 1 is the first one below the heading. With the view's edit triggers, making this cell
    // current can open its editor.
    m_sgGsm->setCurrentIndex(m_grid.index(1, kValueColumn));
}

void TFrameGsmSetting::Button3Click()
{
    Transfer(KktMode::Write);
}

void TFrameGsmSetting::Button4Click()
{
    Transfer(KktMode::Read);
}

void TFrameGsmSetting::CommitEdits()
{
    m_sgGsm->CommitOpenEditor();
}

bool TFrameGsmSetting::IsTransferring() const
{
    return m_transfer->IsRunning();
}

void TFrameGsmSetting::Transfer(KktMode mode)
{
    // Kept in a variable so that it lives to the end of the method: the commit, the run and the
    // report all happen while it exists. An empty result ends the attempt before the grid or the
    // link is touched.
    const auto running = m_transfer->Begin();
    if (!running)
        return;
    // An open editor would otherwise be written late, or over what is read.
    CommitEdits();
    // Made anew for each transfer from m_settings. It works on m_grid itself, so a read fills the
    // cells on show and a write sends what CommitEdits has just stored there.
    GsmSection section(m_link, ConnectionFromSettings(m_settings), m_transfer->ProgressReporter(),
                       m_grid);
    // The whole parameter table goes in one run, counted from 1 as grid row 0 is the heading. The
    // verify choice is read once, here, and is handed over for a read as well.
    const TransferOutcome outcome =
        m_session.Run(section, {0, mode, 1, kParameterCount}, VerifyAfterWrite());
    // The port's error is asked for after the run, so it is the one the run left. Column names for
    // the report come from grid row 0, which InitGsmGrid fills.
    TransferReport::Show(m_prompter, outcome, m_link.PortError(), m_grid, u"Параметры GSM/Wi-Fi"_s,
                         [this](int column) { return m_grid.Cells(column, 0); });
    // Hidden only after the report call has returned.
    m_transfer->HideProgress();
}

void TFrameGsmSetting::StopTransfer()
{
    m_transfer->RequestStop();
}

// The choice lives in the guard together with its check box. This frame keeps no copy, so the
// getter, the setter and Transfer all work on the same state.
bool TFrameGsmSetting::VerifyAfterWrite() const
{
    return m_transfer->VerifyAfterWrite();
}

void TFrameGsmSetting::SetVerifyAfterWrite(bool on)
{
    m_transfer->SetVerifyAfterWrite(on);
}

void TFrameGsmSetting::FollowVerifySetting(VerifyAfterWriteSetting& setting)
{
    m_transfer->FollowVerifySetting(setting);
}

void TFrameGsmSetting::Button1Click()
{
    m_prompter.information(kInternetOnly);
}

// Checks the port, then the address, then tries the connection. Each failed check ends the attempt
// with its own message, so when both values are bad only the port is reported.
void TFrameGsmSetting::Button2Click()
{
    m_prompter.information(kInternetOnly);
    // The port is read from the model, where a value still being typed has not arrived yet.
    CommitEdits();
    const auto port = ServerConnection::ParsePort(m_grid.Cells(kValueColumn, kServerPortRow));
    if (!port) {
        m_prompter.information(u"ВНИМАНИЕ!\r\nНеверно задан порт ОФД сервера!"_s);
        return;
    }
    const auto address = ServerConnection::ParseIpv4(m_serverAddress->text());
    if (!address) {
        m_prompter.information(u"ВНИМАНИЕ!\r\nНеверно задан IP ОФД сервера!"_s);
        return;
    }
    // The call returns the finished result, so the window waits for it; the limit passed is 100
    // milliseconds.
    const ServerConnection::Result result =
        ServerConnection::Test(*address, *port, kServerConnectionWait);
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // here when an outcome is added. Only a socket error shows its code.
    switch (result.outcome) {
    case ServerConnection::Outcome::Connected:
        m_prompter.information(u"ВНИМАНИЕ!\r\nСоединение с сервером установленно удачно!"_s);
        break;
    case ServerConnection::Outcome::Failed:
        m_prompter.information(u"ВНИМАНИЕ!\r\nОшибка установки соединения с сервером!"_s);
        break;
    case ServerConnection::Outcome::TimedOut:
        m_prompter.information(u"ВНИМАНИЕ!\r\nПревышен интервал ожидания ответа от сервера!"_s);
        break;
    case ServerConnection::Outcome::NoSockets:
        m_prompter.information(u"ВНИМАНИЕ!\r\nНе удалось инициализировать библиотеку winsock2!"_s);
        break;
    case ServerConnection::Outcome::SocketError:
        m_prompter.information(u"ВНИМАНИЕ!\r\nОшибка создания сокета: "_s +
                               QString::number(result.errorCode) + u'!');
        break;
    }
}
