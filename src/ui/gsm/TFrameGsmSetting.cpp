#include "ui/gsm/TFrameGsmSetting.h"

#include "common/ConnectionSettings.h"
#include "ui/gsm/GsmGridView.h"
#include "gsm/GsmParameter.h"
#include "common/ProgressPercent.h"
#include "common/Prompter.h"
#include "gsm/ServerConnection.h"
#include "widgets/KeyRuleValidator.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kValueColumn = 1;
constexpr int kLabelColumnWidth = 250;
constexpr int kValueColumnWidth = 595;
constexpr int kCellPadding = 12;
constexpr int kGridRows = 8;
constexpr int kServerPortRow = 3; // "Порт сервера ОФД"
constexpr auto kServerConnectionWait = 100ms;

const QString kInternetOnly =
    u"ВНИМАНИЕ!\r\nДанная функция доступна лишь для ПК подключенных к Интернету!"_s;

QString HelpText()
{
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

QFrame* Separator(const QString& name, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

TFrameGsmSetting::TFrameGsmSetting(Prompter& prompter, KktLink& link,
                                   const TStructSetting& settings, QWidget* parent)
    : QFrame(parent), m_prompter(prompter), m_link(link), m_settings(settings), m_grid(2, kGridRows)
{
    setObjectName(u"FrameGsmSetting"_s);
    resize(903, 587);
    CreateControls();
    CreateServerTestControls();
}

TFrameGsmSetting::~TFrameGsmSetting()
{
    // The grid view goes before the model it shows.
    delete m_sgGsm;
}

void TFrameGsmSetting::CreateControls()
{
    auto* title = new QLabel(u"Параметры GSM/Wi-Fi"_s, this);
    title->setObjectName(u"Label1"_s);
    QFont titleFont(u"Times New Roman"_s);
    titleFont.setPixelSize(21);
    titleFont.setBold(true);
    title->setFont(titleFont);

    m_sgGsm = new GsmGridView(this);
    m_sgGsm->setObjectName(u"sgGsm"_s);
    m_sgGsm->setModel(&m_grid);
    m_sgGsm->setFixedHeight(kGridRows * m_sgGsm->verticalHeader()->defaultSectionSize() +
                            2 * m_sgGsm->frameWidth());

    auto* memo = new QPlainTextEdit(HelpText(), this);
    memo->setObjectName(u"Memo1"_s);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setBackgroundRole(QPalette::Window);
    memo->viewport()->setBackgroundRole(QPalette::Window);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(u"ProgressBar1"_s);
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->hide();

    auto* writeButton = new QPushButton(u"Записать в ККТ"_s, this);
    writeButton->setObjectName(u"Button3"_s);
    connect(writeButton, &QPushButton::clicked, this, &TFrameGsmSetting::Button3Click);
    auto* readButton = new QPushButton(u"Прочитать из ККТ"_s, this);
    readButton->setObjectName(u"Button4"_s);
    connect(readButton, &QPushButton::clicked, this, &TFrameGsmSetting::Button4Click);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_progressBar, 1);
    bottom->addStretch(1);
    bottom->addWidget(writeButton);
    bottom->addWidget(readButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignRight);
    layout->addWidget(Separator(u"Bevel1"_s, this));
    layout->addWidget(m_sgGsm);
    layout->addWidget(memo, 1);
    layout->addWidget(Separator(u"Bevel2"_s, this));
    layout->addLayout(bottom);
}

// The server test sits outside the layout at its own place and stays hidden.
void TFrameGsmSetting::CreateServerTestControls()
{
    auto* label = new QLabel(u"IP адрес сервера:"_s, this);
    label->setObjectName(u"Label2"_s);
    label->move(423, 48);

    m_serverAddress = new QLineEdit(this);
    m_serverAddress->setObjectName(u"Edit2"_s);
    m_serverAddress->setGeometry(520, 44, 153, 21);
    new KeyRuleValidator(*m_serverAddress,
                         [] { return KeyRule::DigitsAndPoints(KeyRule::NoLimit); });

    auto* byName = new QPushButton(u"Получить IP по имени"_s, this);
    byName->setObjectName(u"Button1"_s);
    byName->setGeometry(680, 42, 137, 25);
    connect(byName, &QPushButton::clicked, this, &TFrameGsmSetting::Button1Click);

    auto* check = new QPushButton(u"Проверить соединение"_s, this);
    check->setObjectName(u"Button2"_s);
    check->setGeometry(680, 68, 137, 25);
    connect(check, &QPushButton::clicked, this, &TFrameGsmSetting::Button2Click);

    for (QWidget* control : {static_cast<QWidget*>(label), static_cast<QWidget*>(m_serverAddress),
                             static_cast<QWidget*>(byName), static_cast<QWidget*>(check)})
        control->hide();
}

void TFrameGsmSetting::InitGsmGrid()
{
    m_grid.SetCells(0, 0, u"Параметр"_s);
    m_grid.SetCells(kValueColumn, 0, u"Значение"_s);
    for (const GsmParameter& parameter : GsmParameters())
        m_grid.SetCells(0, parameter.gridRow, parameter.label.toString());
    // The labels keep their column wide enough to be read whole in any font; the
    // value column gives up what the label column takes beyond its width.
    int labelWidth = kLabelColumnWidth;
    for (const GsmParameter& parameter : GsmParameters())
        labelWidth = std::max(labelWidth,
                              m_sgGsm->fontMetrics().horizontalAdvance(parameter.label.toString()) +
                                  kCellPadding);
    m_sgGsm->setColumnWidth(0, labelWidth);
    m_sgGsm->setColumnWidth(kValueColumn, kLabelColumnWidth + kValueColumnWidth - labelWidth);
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

void TFrameGsmSetting::Transfer(KktMode mode)
{
    // Events are processed between commands, so a second press can arrive here
    // while a transfer runs: it is ignored.
    if (m_transferring)
        return;
    m_transferring = true;
    const auto finished = qScopeGuard([this] {
        m_progressBar->hide();
        m_transferring = false;
        Q_EMIT TransferFinished();
    });
    RunTransfer(mode);
    m_progressBar->hide();
    QCoreApplication::processEvents();
}

void TFrameGsmSetting::RunTransfer(KktMode mode)
{
    m_sgGsm->CommitOpenEditor();
    const KktConnection connection = Connection();
    m_progressBar->setValue(0);
    m_progressBar->show();
    QCoreApplication::processEvents();

    const auto& parameters = GsmParameters();
    for (const GsmParameter& parameter : parameters) {
        std::optional<QString> value;
        if (mode == KktMode::Write) {
            if (!WriteParameter(connection, parameter)) {
                m_prompter.error(u"ВНИМАНИЕ!\r\nНе удалось записать параметр "_s +
                                 parameter.messageName.toString() + u'!');
                return;
            }
        } else {
            value = ReadParameter(connection, parameter);
            if (!value) {
                m_prompter.error(u"ВНИМАНИЕ!\r\nНе удалось прочитать параметр "_s +
                                 parameter.messageName.toString() + u'!');
                return;
            }
        }
        m_progressBar->setValue(ProgressPercent(parameter.number, int(parameters.size())));
        QCoreApplication::processEvents();
        if (value)
            m_grid.SetCells(kValueColumn, parameter.gridRow, *value);
    }
}

bool TFrameGsmSetting::WriteParameter(const KktConnection& connection,
                                      const GsmParameter& parameter)
{
    const QString value = m_grid.Cells(kValueColumn, parameter.gridRow);
    for (int piece = 0; piece < parameter.pieces; ++piece) {
        // A value of several pieces goes 24 characters to a field; the register
        // cuts a single piece to its field by itself.
        QString text =
            parameter.pieces == 1 ? value : value.mid(piece * kGsmPieceLength, kGsmPieceLength);
        quint8 attribute = '0';
        if (m_link.ExchangeParam(connection, KktMode::Write, kGsmTable, parameter.number,
                                 quint8(piece), attribute, text,
                                 parameter.convert) != KktResult::Done)
            return false;
    }
    return true;
}

std::optional<QString> TFrameGsmSetting::ReadParameter(const KktConnection& connection,
                                                       const GsmParameter& parameter)
{
    QString value;
    for (int piece = 0; piece < parameter.pieces; ++piece) {
        QString text;
        quint8 attribute = '0';
        if (m_link.ExchangeParam(connection, KktMode::Read, kGsmTable, parameter.number,
                                 quint8(piece), attribute, text,
                                 parameter.convert) != KktResult::Done)
            return std::nullopt;
        value += text;
    }
    return value;
}

KktConnection TFrameGsmSetting::Connection() const
{
    KktConnection connection;
    connection.PortName = m_settings.Port.Name;
    connection.Speed = m_settings.Port.Speed;
    connection.TimeOut = m_settings.Port.TimeOut;
    connection.NumKKT = m_settings.NumKKT;
    return connection;
}

void TFrameGsmSetting::Button1Click()
{
    m_prompter.information(kInternetOnly);
}

void TFrameGsmSetting::Button2Click()
{
    m_prompter.information(kInternetOnly);
    m_sgGsm->CommitOpenEditor();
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
    const ServerConnection::Result result =
        ServerConnection::Test(*address, *port, kServerConnectionWait);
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
    case ServerConnection::Outcome::SocketError:
        m_prompter.information(u"ВНИМАНИЕ!\r\nОшибка создания сокета: "_s +
                               QString::number(result.errorCode) + u'!');
        break;
    }
}
