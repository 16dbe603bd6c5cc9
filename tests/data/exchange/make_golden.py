#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the expected files of the golden tests, from the small known grids
that tests/exchange/KnownGrids.cpp fills, without using the program's code:

    golden.dbtarn  the goods base file of the known goods grid
    golden.1cdb    its 1C exchange file
    golden.conf    the configuration file of all known grids, saved as a new file
    formulas.1cdb, short-dimensions.1cdb
                   the 1C exchange files of the goods that the workbooks of
                   make_libreoffice_workbooks.py hold, as their cells show them

Run it from any folder; it rewrites the files in golden/.
"""

import os

ITEMS = 6000
NARROW = "Узкий"
WIDE = "Широкий"
DEL = "\x7f"
CRLF = "\r\n"

# ---------------------------------------------------------------- known grids
# Each grid is {row: [texts of columns 1..]} for its data rows, after the frame's
# set-up defaults; only the rows below differ from the defaults.

GSM = ["10.0.0.1", "ofd.example.ru", "7777", "1234", "internet.mts.ru", "mts", "пароль7"]

OPER_DEFAULT = ["", NARROW, "", NARROW, "", NARROW, "", ""]
OPER = {n: list(OPER_DEFAULT) for n in range(1, 7)}
OPER[1] = ["Старший кассир", WIDE, "Иванова", NARROW, "Мария", WIDE, "123456", "771234567890"]
OPER[6][0] = "Администратор"
OPER[6][6] = "000000"

GOODS_DEFAULT = ["", NARROW, "", "", ""]
GOODS = {n: GOODS_DEFAULT for n in range(1, ITEMS + 1)}
GOODS[1] = ["Хлеб «Бородинский»", NARROW, "4600000000017", "25.50", "1"]
GOODS[2] = ["Молоко 3,2% 1л", WIDE, "46000001", "", "2"]
GOODS[3] = ["  Сыр  ", NARROW, "", "0.00", ""]
GOODS[ITEMS] = ["Последний товар", WIDE, "2900000000012", "1000", "8"]

USL_DEFAULT = ["", NARROW, "00 - Временный запрет работы секционной клавиши",
               "1 - Ставка НДС 18%", "1 - Общая", ""]
USL = {n: list(USL_DEFAULT) for n in range(1, 9)}
USL[1] = ["Продукты", WIDE, "01 - ТОВАР, за исключением подакцизного товара",
          "2 - Ставка НДС 10%", "2 - Упрощенная доход", ""]

KL = {n: ["", NARROW] for n in range(1, 22)}
KL[1] = ["ООО «Ромашка»", WIDE]
KL[21] = ["shop@example.ru", NARROW]

AGENTS = {n: ["", NARROW] for n in range(1, 13)}
AGENTS[1] = ["+79001234567", NARROW]
AGENTS[5] = ["7701234567", WIDE]
AGENTS[12] = ["Операция агента", WIDE]

# ------------------------------------------------------------------ the files


def write(name, text):
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(text.encode("cp1251"))


def ini_text(sections):
    """sections: [(name, [(key, value)])] in file order"""
    text = ""
    for name, keys in sections:
        text += "[" + name + "]" + CRLF
        for key, value in keys:
            text += key + "=" + value + CRLF
        text += CRLF
    return text


def goods_base_file():
    keys = ["Наименование", "Тип шрифта", "Штрих-код", "Цена", "Отдел/Услуга"]
    return ini_text([("ТОВАР_#%d" % n, list(zip(keys, GOODS[n])))
                     for n in range(1, ITEMS + 1)])


def one_c_file(goods=None):
    goods = goods or GOODS
    text = "\x01" + CRLF
    for n in range(1, ITEMS + 1):
        name, font, barcode, price, department = goods[n]
        fields = [str(n), name, font, barcode, price or "0.0", department]
        text += "\x02" + "\t".join(fields) + "\x03" + CRLF
    return text + "\x04" + CRLF


def marked(value):
    return DEL + value + DEL


def config_file():
    gsm_keys = ["Имя сервера ОФД", "Порт сервера ОФД", "PIN-код сим карты",
                "APN строка для подключения к Internet", "Логин для подключения к Internet",
                "Пароль для подключения к Internet"]
    sections = [("GSM", [(key, marked(GSM[i])) for i, key in enumerate(gsm_keys)])]

    oper_keys = ["Шрифт должности", "Фамилия(Строка 1)", "Шрифт Фамилии(Строка 1)",
                 "Фамилия(Строка 2)", "Шрифт Фамилии(Строка 2)", "Пароль", "ИНН Кассира"]
    for n in range(6):
        texts = OPER[n + 1]
        sections.append(("CFGKKT_ОПЕРАТОР_#%d" % n, [("Должность", marked(texts[0]))]))
        sections.append(("CFGKKT_ОПЕРАТОР%d" % n,
                         [(key, marked(texts[k + 1])) for k, key in enumerate(oper_keys)]))

    goods_keys = ["Наименование", "Тип Шрифта", "Штрих-код", "Цена", "Отдел/Услуга"]
    for n in range(ITEMS):
        sections.append(("CFGKKT_ТОВАР_#%d" % n,
                         [(key, marked(GOODS[n + 1][k])) for k, key in enumerate(goods_keys)]))

    group_keys = ["Наименование отдела/услуги", "Тип Шрифта Наименования",
                  "Признак ПР(Значение)", "Признак ПР(Наименование)"]
    for n in range(8):
        sections.append(("CFGKKT_ПРИЗНАК_ПР_#%d" % n,
                         [(key, marked(USL[n + 1][k])) for k, key in enumerate(group_keys)]))

    for n in range(21):
        sections.append(("CFGKKT_КЛИШЕ_СТРОКА_#%d" % n,
                         [("Наименование", marked(KL[n + 1][0])),
                          ("Тип шрифта", marked(KL[n + 1][1]))]))

    agent_stems = ["Телефон Поставщика", "Телефон Платежного Агента",
                   "Телефон Оператора По Приему Платежей", "Телефон Оператора Перевода",
                   "Адрес Оператора Перевода (Строка#1)", "Адрес Оператора Перевода (Строка#2)",
                   "Адрес Оператора Перевода (Строка#3)", "Адрес Оператора Перевода (Строка#4)",
                   "Наименование Оператора Перевода (Строка #1)",
                   "Наименование Оператора Перевода (Строка #2)", "Операция Платежного Агента"]
    agent_keys = []
    for i, stem in enumerate(agent_stems):
        agent_keys.append((stem + " (Наименование)", marked(AGENTS[i + 1][0])))
        agent_keys.append((stem + " (Тип Шрифта)", marked(AGENTS[i + 1][1])))
    sections.append(("CFGKKT_ПАРАМЕТРЫ_АГЕНТА", agent_keys))
    return ini_text(sections)


# A workbook import resets every item, then sheet row n + 1 fills item n: C the
# barcode, D the name, E the department, F the price (a whole number gets ".00",
# anything but a number "0.00"). Formulas give the results the book stored.
IMPORT_RESET = ["", NARROW, "", "0.00", "0"]


def imported(rows):
    """rows: [(barcode, name, department, price)] from sheet row 2 on"""
    goods = {n: IMPORT_RESET for n in range(1, ITEMS + 1)}
    for n, (barcode, name, department, price) in enumerate(rows, start=1):
        goods[n] = [name, NARROW, barcode, price, department]
    return goods


FORMULAS = imported([
    ("4600000000017", "Хлеб", "2", "120.00"),        # =4600000000000+17, =1+1, =A2*1.2
    ("4600000000024", "Молоко", "3", "287.5"),       # ="Мол"&"око", =ROUND(A3*1.15;2)
    ("", "Истина", "1", "0.00"),                     # =1>0, =1<0
    ("", "Ошибка", "#DIV/0!", "0.00"),               # =1/0, =NA()
    ("", "Пустой текст", "", "12.5"),                # ="", =A2/8
    ("", "Логическое значение", "1", "0.00"),        # TRUE, FALSE typed in
])

SHORT_DIMENSIONS = imported([
    ("%d" % (4600000000000 + n), "Товар %d" % n, "%d" % (n % 3 + 1), "%.2f" % (n + 0.25))
    for n in range(1, 12)])


if __name__ == "__main__":
    write("golden.dbtarn", goods_base_file())
    write("golden.1cdb", one_c_file())
    write("golden.conf", config_file())
    write("formulas.1cdb", one_c_file(FORMULAS))
    write("short-dimensions.1cdb", one_c_file(SHORT_DIMENSIONS))
