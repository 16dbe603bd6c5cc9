// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ComPortInfo.h"
#include "widgets/PortComboBox.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class KktLink;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct TStructSetting;

// "Настройки связи с ККТ": port, speed, read time-out and register number, with
// a link check that uses the values typed here before they are applied.
class TFormSett final : public QDialog
{
    Q_OBJECT

public:
    TFormSett(const QStringList& comList, TStructSetting& settings, KktLink& link,
              Prompter& prompter, QWidget* parent = nullptr);
    // The ports with their devices and descriptions; the list reads them anew
    // from lister each time it is opened.
    TFormSett(const QList<ComPortInfo>& ports, PortComboBox::Lister lister,
              TStructSetting& settings, KktLink& link, Prompter& prompter,
              QWidget* parent = nullptr);
    // Tells why the link check could not open the port, when rights are the reason.
    void SetAccessCheck(std::function<QString(const QString& portName)> accessProblem)
    {
        m_accessProblem = std::move(accessProblem);
    }

    void Button2Click(); // "Применить"
    void Button1Click(); // "Отмена"
    void Button3Click(); // "Проверить связь с ККТ"

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TypedNumbers
    {
        qint32 Speed = 0;
        qint32 TimeOut = 0;
        qint32 NumKKT = 0;
    };

    void CreateControls();
    void FormShow(const QList<ComPortInfo>& ports);
    void SetUpKeyboard();
    void ConnectChanges();
    void ComboBox1Change();
    void ComboBox2Change();
    void Edit1Change();
    void Edit2Change();
    // The numbers typed, or nullopt with the first text that is not a 32-bit integer.
    std::optional<TypedNumbers> ConvertTyped(QString& badText) const;

    TStructSetting& m_settings;
    KktLink& m_link;
    Prompter& m_prompter;

    std::function<QString(const QString&)> m_accessProblem;

    PortComboBox* m_portList = nullptr;
    QComboBox* m_speedList = nullptr;
    QLineEdit* m_timeOutEdit = nullptr;
    QLineEdit* m_numKktEdit = nullptr;
    QPushButton* m_checkButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
