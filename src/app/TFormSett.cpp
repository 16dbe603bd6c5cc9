#include "app/TFormSett.h"

#include "common/ConnectionSettings.h"
#include "common/Prompter.h"
#include "link/ConnectionFromSettings.h"
#include "link/KktLink.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList kSpeeds{u"1200"_s,  u"2400"_s,  u"4800"_s,  u"9600"_s,
                          u"19200"_s, u"38400"_s, u"57600"_s, u"115200"_s};

std::optional<qint32> ToInteger(const QString& text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

QLineEdit* DigitsEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), edit));
    return edit;
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TFormSett::TFormSett(const QStringList& comList, TStructSetting& settings, KktLink& link,
                     Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_settings(settings), m_link(link), m_prompter(prompter)
{
    setObjectName(u"FormSett"_s);
    setWindowTitle(u"Настройки связи с ККТ"_s);
    CreateControls();
    FormShow(comList);
    ConnectChanges();
}

void TFormSett::CreateControls()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(u"Panel1"_s);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);

    m_portList = new QComboBox(panel);
    m_portList->setObjectName(u"ComboBox1"_s);
    m_speedList = new QComboBox(panel);
    m_speedList->setObjectName(u"ComboBox2"_s);
    m_timeOutEdit = DigitsEdit(u"Edit1"_s, panel);
    m_numKktEdit = DigitsEdit(u"Edit2"_s, panel);
    m_checkButton = Button(u"Button3"_s, u"Проверить связь с ККТ"_s, panel);

    auto* fields = new QGridLayout(panel);
    fields->addWidget(new QLabel(u"COM порт:"_s, panel), 0, 0);
    fields->addWidget(m_portList, 0, 1);
    fields->addWidget(new QLabel(u"Скорость:"_s, panel), 0, 2);
    fields->addWidget(m_speedList, 0, 3);
    fields->addWidget(new QLabel(u"Тайм-аут:"_s, panel), 1, 0);
    fields->addWidget(m_timeOutEdit, 1, 1);
    fields->addWidget(new QLabel(u"Номер ККМ:"_s, panel), 1, 2);
    fields->addWidget(m_numKktEdit, 1, 3);
    fields->addWidget(m_checkButton, 2, 0, 1, 4);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    m_applyButton = Button(u"Button2"_s, u"Применить"_s, this);
    m_cancelButton = Button(u"Button1"_s, u"Отмена"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_applyButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    setFixedSize(363, 183);

    connect(m_applyButton, &QPushButton::clicked, this, &TFormSett::Button2Click);
    connect(m_cancelButton, &QPushButton::clicked, this, &TFormSett::Button1Click);
    connect(m_checkButton, &QPushButton::clicked, this, &TFormSett::Button3Click);
}

void TFormSett::FormShow(const QStringList& comList)
{
    m_portList->addItems(comList);
    m_portList->setCurrentIndex(comList.indexOf(m_settings.Port.Name));
    m_speedList->addItems(kSpeeds);
    m_speedList->setCurrentIndex(kSpeeds.indexOf(QString::number(m_settings.Port.Speed)));
    m_timeOutEdit->setText(QString::number(m_settings.Port.TimeOut));
    m_numKktEdit->setText(QString::number(m_settings.NumKKT));
    const QString timeOut = m_timeOutEdit->text();
    m_applyButton->setEnabled(m_portList->currentIndex() >= 0 && m_speedList->currentIndex() >= 0 &&
                              !timeOut.isEmpty() && timeOut != u"0"_s);
}

void TFormSett::ConnectChanges()
{
    connect(m_portList, &QComboBox::currentIndexChanged, this, &TFormSett::ComboBox1Change);
    connect(m_speedList, &QComboBox::currentIndexChanged, this, &TFormSett::ComboBox2Change);
    connect(m_timeOutEdit, &QLineEdit::textChanged, this, &TFormSett::Edit1Change);
    connect(m_numKktEdit, &QLineEdit::textChanged, this, &TFormSett::Edit2Change);
}

void TFormSett::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_cancelButton->setFocus();
}

void TFormSett::ComboBox1Change()
{
    m_applyButton->setEnabled(true);
}

void TFormSett::ComboBox2Change()
{
    m_applyButton->setEnabled(true);
}

void TFormSett::Edit1Change()
{
    const std::optional<qint32> timeOut = ToInteger(m_timeOutEdit->text());
    m_applyButton->setEnabled(timeOut && *timeOut != 0);
}

void TFormSett::Edit2Change()
{
    const bool typed = !m_numKktEdit->text().isEmpty();
    m_applyButton->setEnabled(typed);
    m_checkButton->setEnabled(typed);
}

std::optional<TFormSett::TypedNumbers> TFormSett::ConvertTyped(QString& badText) const
{
    TypedNumbers numbers;
    const std::pair<const QString, qint32*> fields[] = {
        {m_speedList->currentText(), &numbers.Speed},
        {m_timeOutEdit->text(), &numbers.TimeOut},
        {m_numKktEdit->text(), &numbers.NumKKT},
    };
    for (const auto& [text, number] : fields) {
        const std::optional<qint32> value = ToInteger(text);
        if (!value) {
            badText = text;
            return std::nullopt;
        }
        *number = *value;
    }
    return numbers;
}

// Every value is converted before any is applied: a value that is not a number
// leaves the settings as they were and the dialog open.
void TFormSett::Button2Click()
{
    QString badText;
    const std::optional<TypedNumbers> numbers = ConvertTyped(badText);
    if (!numbers) {
        m_prompter.error(u"'%1' - недопустимое целое значение"_s.arg(badText));
        return;
    }
    m_settings.Port.Name = m_portList->currentText();
    m_settings.Port.Speed = numbers->Speed;
    m_settings.Port.TimeOut = numbers->TimeOut;
    m_settings.NumKKT = numbers->NumKKT;
    accept();
}

void TFormSett::Button1Click()
{
    reject();
}

void TFormSett::Button3Click()
{
    QString badText;
    const std::optional<TypedNumbers> numbers = ConvertTyped(badText);
    if (!numbers) {
        m_prompter.information(u"ВНИМАНИЕ!\r\nНеккоректный параметр!"_s);
        return;
    }
    const KktConnection connection = ConnectionFromSettings(
        {numbers->NumKKT, {m_portList->currentText(), numbers->Speed, numbers->TimeOut}});

    quint8 result = KktResult::Done;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        TKktLinkAnswer answer;
        result = m_link.CheckKktLink(connection, answer);
    }
    if (result == KktResult::Done)
        m_prompter.information(u"Связь с ККТ установленна!"_s);
    else
        m_prompter.question(u"ВНИМАНИЕ!\r\nНе удалось подключиться к ККТ!"_s);
}
