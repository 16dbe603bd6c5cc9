#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the workbooks of the goods import that a real spreadsheet program
made: LibreOffice Calc saves them as Excel 97-2003 (*.xls). Needs LibreOffice
and its Python bridge (Debian: libreoffice-calc-nogui, python3-uno); run it
with the system Python from any folder:

    /usr/bin/python3 make_libreoffice_workbooks.py

It writes, into workbooks/:
  formulas.xls        formulas with number, text, boolean and error results
  password.xls        the same book saved with the password "kkt"
  short-dimensions.xls  a book of 12 rows whose dimensions record, patched
                      here, claims 3
"""

import os
import struct
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "workbooks")
HEADINGS = ["Код", "Группа", "Штрих-код", "Наименование", "Отдел", "Цена"]

# Sheet rows from row 2; columns A to F. A text starting with '=' is a formula.
FORMULA_ROWS = [
    [100, "", "=4600000000000+17", "Хлеб", "=1+1", "=A2*1.2"],
    [250, "", "4600000000024", '="Мол"&"око"', 3, "=ROUND(A3*1.15;2)"],
    ["", "", "", "Истина", "=1>0", "=1<0"],
    ["", "", "", "Ошибка", "=1/0", "=NA()"],
    ["", "", "", "Пустой текст", '=""', "=A2/8"],
    ["", "", "", "Логическое значение", "TRUE", "FALSE"],
]


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(profile):
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo",
         "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
         "--accept=pipe,name=kktprog-workbooks;urp;"])
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(120):
        try:
            context = resolver.resolve(
                "uno:pipe,name=kktprog-workbooks;urp;StarOffice.ComponentContext")
            desktop = context.ServiceManager.createInstanceWithContext(
                "com.sun.star.frame.Desktop", context)
            return office, desktop
        except Exception:
            time.sleep(0.5)
    office.kill()
    sys.exit("LibreOffice did not answer")


def new_book(desktop, rows):
    book = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                        (prop("Hidden", True),))
    sheet = book.Sheets.getByIndex(0)
    for column, heading in enumerate(HEADINGS):
        sheet.getCellByPosition(column, 0).setString(heading)
    for row, cells in enumerate(rows, start=1):
        for column, value in enumerate(cells):
            cell = sheet.getCellByPosition(column, row)
            if isinstance(value, str) and value.startswith("="):
                cell.setFormula(value)
            elif value in ("TRUE", "FALSE"):
                # Typed into the cell as a user would: a boolean value.
                cell.setFormula(value)
            elif isinstance(value, str):
                if value:
                    cell.setString(value)
            else:
                cell.setValue(float(value))
    book.calculateAll()
    return book


def save(book, name, *extra):
    path = os.path.join(FOLDER, name)
    book.storeToURL(uno.systemPathToFileUrl(path),
                    (prop("FilterName", "MS Excel 97"), prop("Overwrite", True)) + extra)
    return path


def patch_dimensions(path, claimed_rows):
    """Sets the row count of the only DIMENSIONS record in the file."""
    with open(path, "rb") as book:
        data = bytearray(book.read())
    header = struct.pack("<HH", 0x0200, 14)
    at = data.find(header)
    if at < 0 or data.find(header, at + 1) >= 0:
        sys.exit("expected one dimensions record in " + path)
    struct.pack_into("<I", data, at + 4 + 4, claimed_rows)
    with open(path, "wb") as book:
        book.write(data)


def main():
    with tempfile.TemporaryDirectory() as profile:
        office, desktop = connect(profile)
        try:
            book = new_book(desktop, FORMULA_ROWS)
            save(book, "formulas.xls")
            save(book, "password.xls", prop("Password", "kkt"))
            book.close(True)

            rows = [[n, "", 4600000000000 + n, "Товар %d" % n, n % 3 + 1, n + 0.25]
                    for n in range(1, 12)]
            book = new_book(desktop, rows)
            path = save(book, "short-dimensions.xls")
            book.close(True)
            patch_dimensions(path, 3)
        finally:
            try:
                desktop.terminate()
            except Exception:
                pass
            office.wait(timeout=60)


if __name__ == "__main__":
    main()
