// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TFormSett.h"

#include "common/ConnectionSettings.h"
#include "common/Prompter.h"
#include "link/ConnectionFromSettings.h"
#include "link/KktLink.h"
#include "widgets/AccessibleName.h"
#include "widgets/KeyRuleValidator.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Copies the connection settings into four boxes, lets the user edit or test them, and writes them
// back when "Применить" is pressed. The constructor builds the controls, fills them from the
// caller's settings and then attaches the digit rule and the change handlers, so filling sets off
// no handler. The change handlers do no more than switch buttons on and off. Applying and the link
// check both turn the texts into numbers through ConvertTyped; the check works on a temporary
// connection and leaves the settings alone.
const QStringList kSpeeds{u"1200"_s,  u"2400"_s,  u"4800"_s,  u"9600"_s,
                          u"19200"_s, u"38400"_s, u"57600"_s, u"115200"_s};

// Empty text, text with other characters and numbers beyond 32 bits give nullopt: "3500" gives
// 3500, "2147483648" gives nothing.
std::optional<qint32> ToInteger(const QString& text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

QLineEdit* Edit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// The label names its box for assistive technology too.
QLabel* Buddy(const QString& caption, QWidget* box, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(box);
    // The colon belongs to the screen layout, so "COM порт:" is announced as "COM порт".
    SetAccessibleName(*box, QString(caption).remove(u':'));
    return label;
}

// Typed, composed and pasted text alike: digits only. Attached once the box
// shows the settings, which may hold what typing cannot (a negative number).
void HoldToDigits(QLineEdit& edit)
{
    // The rule sets no length limit, so digits too many for 32 bits can still be typed; ToInteger
    // turns them down later.
    new KeyRuleValidator(edit, [] { return KeyRule::Digits(KeyRule::NoLimit); });
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// For callers that know the port names alone: the name fills the first two fields and the rest
// stay empty.
QList<ComPortInfo> NamesOnly(const QStringList& comList)
{
    QList<ComPortInfo> ports;
    for (const QString& name : comList)
        ports.append(ComPortInfo{name, name, {}, {}, {}, {}});
    return ports;
}

TFormSett::TFormSett(const QStringList& comList, TStructSetting& settings, KktLink& link,
                     Prompter& prompter, QWidget* parent)
    : TFormSett(NamesOnly(comList), {}, settings, link, prompter, parent)
{
}

// The title hint without a close button hint leaves the title bar bare. The settings, the link and
// the prompter are kept by reference and must outlive the dialog.
TFormSett::TFormSett(const QList<ComPortInfo>& ports, PortComboBox::Lister lister,
                     TStructSetting& settings, KktLink& link, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_settings(settings), m_link(link), m_prompter(prompter)
{
    setObjectName(u"FormSett"_s);
    setWindowTitle(u"Настройки связи с ККТ"_s);
    CreateControls();
    FormShow(ports);
    m_portList->SetLister(std::move(lister));
    HoldToDigits(*m_timeOutEdit);
    HoldToDigits(*m_numKktEdit);
    SetUpKeyboard();
    ConnectChanges();
}

// The dialog ends only through its two buttons: Enter in a box is no press of
// any of them (least of all the link check, which blocks for seconds).
void TFormSett::SetUpKeyboard()
{
    // Qt makes a push button inside a QDialog auto-default by itself, so both flags have to be
    // cleared by hand.
    for (QPushButton* button : {m_applyButton, m_cancelButton, m_checkButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void TFormSett::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog would answer Enter by clicking a default button; accepting the event here ends
        // it before that. Other keys, Escape included, keep the QDialog handling.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormSett::CreateControls()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(u"Panel1"_s);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);

    m_portList = new PortComboBox(panel);
    m_portList->setObjectName(u"ComboBox1"_s);
    m_speedList = new QComboBox(panel);
    m_speedList->setObjectName(u"ComboBox2"_s);
    m_timeOutEdit = Edit(u"Edit1"_s, panel);
    m_numKktEdit = Edit(u"Edit2"_s, panel);
    m_checkButton = Button(u"Button3"_s, u"П&роверить связь с ККТ"_s, panel);

    auto* fields = new QGridLayout(panel);
    fields->addWidget(Buddy(u"COM порт:"_s, m_portList, panel), 0, 0);
    fields->addWidget(m_portList, 0, 1);
    fields->addWidget(Buddy(u"Скорость:"_s, m_speedList, panel), 0, 2);
    fields->addWidget(m_speedList, 0, 3);
    fields->addWidget(Buddy(u"Тайм-аут:"_s, m_timeOutEdit, panel), 1, 0);
    fields->addWidget(m_timeOutEdit, 1, 1);
    fields->addWidget(Buddy(u"Номер ККМ:"_s, m_numKktEdit, panel), 1, 2);
    fields->addWidget(m_numKktEdit, 1, 3);
    // One row high and four columns wide, under both pairs of label and box.
    fields->addWidget(m_checkButton, 2, 0, 1, 4);
    // The two box columns share the spare width; the label columns take what their texts need.
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    m_applyButton = Button(u"Button2"_s, u"&Применить"_s, this);
    m_cancelButton = Button(u"Button1"_s, u"&Отмена"_s, this);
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

void TFormSett::FormShow(const QList<ComPortInfo>& ports)
{
    m_portList->SetPorts(ports);
    m_portList->setCurrentIndex(m_portList->IndexOfPort(m_settings.Port.Name));
    m_speedList->addItems(kSpeeds);
    // addItems selects the first entry of an empty list by itself. A stored speed of 19200 gives
    // index 4, while one outside the list, such as 14400, gives -1 and clears the selection
    // instead of showing 1200.
    m_speedList->setCurrentIndex(kSpeeds.indexOf(QString::number(m_settings.Port.Speed)));
    m_timeOutEdit->setText(QString::number(m_settings.Port.TimeOut));
    m_numKktEdit->setText(QString::number(m_settings.NumKKT));
    const QString timeOut = m_timeOutEdit->text();
    // Settings that lack a listed port or speed, or have a zero time-out, open with "Применить"
    // off until a change handler turns it on. The register number plays no part here.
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
    // Focus starts on "Отмена", so digits typed by accident right after opening do not alter a
    // box.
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

// "3500" switches "Применить" on; empty text, "0" and a number beyond 32 bits switch it off. The
// link check button is left as it is.
void TFormSett::Edit1Change()
{
    const std::optional<qint32> timeOut = ToInteger(m_timeOutEdit->text());
    m_applyButton->setEnabled(timeOut && *timeOut != 0);
}

// An empty register number blocks both applying and checking. Zero is allowed, being the value
// that LoadSettings falls back to.
void TFormSett::Edit2Change()
{
    const bool typed = !m_numKktEdit->text().isEmpty();
    m_applyButton->setEnabled(typed);
    m_checkButton->setEnabled(typed);
}

// Stops at the first bad text in the order speed, time-out, register number. With no speed
// selected its text is empty, so badText comes back empty even if the time-out is bad too. On
// success badText is not touched.
std::optional<TFormSett::TypedNumbers> TFormSett::ConvertTyped(QString& badText) const
{
    TypedNumbers numbers;
    // Pairs each text with the field it fills, so a further number needs one more row here and its
    // field in TypedNumbers.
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
    // Changes the caller's object in memory; saving it to a file is left to the caller, who can
    // tell from the accepted result that there is something new.
    m_settings.Port.Name = m_portList->PortName();
    m_settings.Port.Speed = numbers->Speed;
    m_settings.Port.TimeOut = numbers->TimeOut;
    m_settings.NumKKT = numbers->NumKKT;
    accept();
}

// Neither typing nor the link check writes to m_settings, so there is nothing to undo.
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
    // Takes the values as typed, so a connection can be tried out before it is applied.
    const KktConnection connection = ConnectionFromSettings(
        {numbers->NumKKT, {m_portList->PortName(), numbers->Speed, numbers->TimeOut}});

    quint8 result = KktResult::Done;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The inner block ends the wait cursor before a message box opens, and the guard restores
        // it even if the check throws. Each override must be matched by one restore, as Qt keeps
        // them on a stack.
        const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        TKktLinkAnswer answer;
        result = m_link.CheckKktLink(connection, answer);
    }
    if (result == KktResult::Done)
        m_prompter.information(u"Связь с ККТ установленна!"_s);
    else
        m_prompter.question(u"ВНИМАНИЕ!\r\nНе удалось подключиться к ККТ!"_s);
    // The explanation follows the general failure message, and only when the port itself failed.
    // The callback is optional, and calling an empty std::function would throw, hence the test. An
    // empty answer means there is nothing to add.
    if (result == KktResult::PortFailed && m_accessProblem) {
        if (const QString problem = m_accessProblem(connection.PortName); !problem.isEmpty())
            m_prompter.information(problem);
    }
}
