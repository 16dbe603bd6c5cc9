#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class KktLink;
class Prompter;
class QComboBox;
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

    void Button2Click(); // "Применить"
    void Button1Click(); // "Отмена"
    void Button3Click(); // "Проверить связь с ККТ"

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TypedNumbers
    {
        qint32 Speed = 0;
        qint32 TimeOut = 0;
        qint32 NumKKT = 0;
    };

    void CreateControls();
    void FormShow(const QStringList& comList);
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

    QComboBox* m_portList = nullptr;
    QComboBox* m_speedList = nullptr;
    QLineEdit* m_timeOutEdit = nullptr;
    QLineEdit* m_numKktEdit = nullptr;
    QPushButton* m_checkButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
