#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the .xlsx, .ods and .csv price lists that the goods import tests read.

The workbook is written once as a flat OpenDocument file (source.fods) and
LibreOffice saves it in the other formats, so the fixtures are what a real
spreadsheet program writes. Run it from any folder with LibreOffice installed:

    python3 make_spreadsheets.py

It also writes, from its own table below, the 1C exchange file that each of
them must import to (expected.1cdb), and the CSV files in other encodings.
"""

import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "spreadsheets")

# One cell: (kind, value, shown) where kind is "string", "float", "date",
# "boolean", "formula-float", "formula-string" or "merged" (a string spanning
# two columns); None is an empty cell.
S = lambda text: ("string", text, text)
F = lambda number, shown: ("float", number, shown)

# Columns A to F of the first sheet. Row 1 holds the headings and is hidden.
HEADINGS = [S("Код"), S("Артикул"), S("Штрих-код"), S("Наименование"), S("Отдел"), S("Цена")]
ROWS = [
    [F(1, "1"), S("М-1"), F(4600000000015, "4600000000015"),
     S("Молоко 3,2% «Домик»"), F(1, "1"), S("25,5")],
    [F(2, "2"), None, S("0460012345678"),
     ("formula-string", 'of:=CONCATENATE("Хлеб ";"ржаной")', "Хлеб ржаной"),
     ("formula-float", "of:=1+1", "2"), ("formula-float", "of:=10*1.5", "15")],
    [F(3, "3"), None, None, ("merged", "Сыр весовой", "Сыр весовой"), None, F(120.75, "120.75")],
    [None, None, None, None, None, None],
    [F(5, "5"), S("М-1"), S("Молоко 3,2% «Домик»"),
     ("date", "2024-03-15", "15.03.2024"), ("boolean", "true", "TRUE"),
     ("formula-float", "of:=0.1+0.2", "0.3")],
    [F(6, "6"), None, F(2000000000091, "2000000000091"),
     S('Сок "Яблоко"; 1 л'), F(3, "3"), S("12.345")],
]
# The second sheet must not be read.
OTHER_SHEET = [[S("лишнее")] * 6, [F(99, "99")] * 6]

# What each workbook imports to: goods items 1 to 6 as
# (barcode, name, department, price); every other item stays reset.
EXPECTED = [
    ("4600000000015", "Молоко 3,2% «Домик»", "1", "25.5"),
    ("0460012345678", "Хлеб ржаной", "2", "15.00"),
    ("", "Сыр весовой", "", "120.75"),
    ("", "", "", "0.00"),
    ("Молоко 3,2% «Домик»", "15.03.2024", "TRUE", "0.3"),
    ("2000000000091", 'Сок "Яблоко"; 1 л', "3", "12.345"),
]


def cell_xml(cell):
    if cell is None:
        return "<table:table-cell/>"
    kind, value, shown = cell
    paragraph = "<text:p>%s</text:p>" % escape(shown)
    if kind == "string":
        return '<table:table-cell office:value-type="string">%s</table:table-cell>' % paragraph
    if kind == "merged":
        return ('<table:table-cell table:number-columns-spanned="2" office:value-type="string">'
                "%s</table:table-cell><table:covered-table-cell/>" % paragraph)
    if kind == "float":
        return ('<table:table-cell office:value-type="float" office:value="%r">%s'
                "</table:table-cell>" % (value, paragraph))
    if kind == "date":
        return ('<table:table-cell table:style-name="ce1" office:value-type="date" '
                'office:date-value="%s">%s</table:table-cell>' % (value, paragraph))
    if kind == "boolean":
        return ('<table:table-cell table:style-name="ce2" office:value-type="boolean" '
                'office:boolean-value="%s">%s'
                "</table:table-cell>" % (value, paragraph))
    if kind == "formula-float":
        return ('<table:table-cell table:formula="%s" office:value-type="float" '
                'office:value="%s">%s</table:table-cell>' % (escape(value, {'"': "&quot;"}),
                                                             shown, paragraph))
    if kind == "formula-string":
        return ('<table:table-cell table:formula="%s" office:value-type="string" '
                'office:string-value="%s">%s</table:table-cell>'
                % (escape(value, {'"': "&quot;"}), escape(shown), paragraph))
    raise ValueError(kind)


def row_xml(cells, hidden=False):
    visibility = ' table:visibility="collapse"' if hidden else ""
    # A merged cell covers the next one, which the row then leaves out.
    xml, skip = [], False
    for cell in cells:
        if skip:
            skip = False
            continue
        xml.append(cell_xml(cell))
        skip = cell is not None and cell[0] == "merged"
    return "<table:table-row%s>%s</table:table-row>" % (visibility, "".join(xml))


def fods():
    first = [row_xml(HEADINGS, hidden=True)] + [row_xml(row) for row in ROWS]
    other = [row_xml(row) for row in OTHER_SHEET]
    return """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="N1"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
<number:boolean-style style:name="N2"><number:boolean/></number:boolean-style>
<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
<style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="Товары">%s</table:table>
<table:table table:name="Прочее">%s</table:table>
</office:spreadsheet></office:body></office:document>
""" % ("\n".join(first), "\n".join(other))


def convert(source, target_format, name):
    with tempfile.TemporaryDirectory() as work:
        profile = "-env:UserInstallation=file://" + os.path.join(work, "profile")
        subprocess.run(["soffice", profile, "--headless", "--convert-to", target_format,
                        "--outdir", work, source], check=True, stdout=subprocess.DEVNULL)
        made = [f for f in os.listdir(work) if f.startswith("source.")]
        shutil.move(os.path.join(work, made[0]), os.path.join(OUT, name))


def one_c_file(rows):
    lines = [b"\x01"]
    for item in range(1, 6001):
        barcode, name, department, price = (rows[item - 1] if item <= len(rows)
                                            else ("", "", "0", "0.00"))
        fields = [str(item), name, "Узкий", barcode, price, department]
        lines.append(b"\x02" + "\t".join(fields).encode("cp1251") + b"\x03")
    lines.append(b"\x04")
    return b"".join(line + b"\r\n" for line in lines)


def main():
    os.makedirs(OUT, exist_ok=True)
    source = os.path.join(OUT, "source.fods")
    with open(source, "w", encoding="utf-8") as f:
        f.write(fods())
    convert(source, "xlsx", "goods.xlsx")
    convert(source, "ods", "goods.ods")
    # Separator ';', quote '"', UTF-8, from line 1; then ',' and TAB.
    convert(source, "csv:Text - txt - csv (StarCalc):59,34,76,1", "goods.csv")
    convert(source, "csv:Text - txt - csv (StarCalc):44,34,76,1", "goods-comma.csv")
    convert(source, "csv:Text - txt - csv (StarCalc):9,34,76,1", "goods-tab.csv")
    with open(os.path.join(OUT, "goods.csv"), encoding="utf-8") as f:
        text = f.read()
    # What Excel of a Russian Windows and older accounting systems write.
    with open(os.path.join(OUT, "goods-1251.csv"), "wb") as f:
        f.write(text.encode("cp1251"))
    with open(os.path.join(OUT, "goods-bom.csv"), "wb") as f:
        f.write(b"\xef\xbb\xbf" + text.encode("utf-8"))
    # Encodings the import refuses.
    for codec in ("koi8-r", "cp866", "utf-16"):
        with open(os.path.join(OUT, "goods-%s.csv" % codec), "wb") as f:
            f.write(text.encode(codec, errors="replace"))
    with open(os.path.join(OUT, "expected.1cdb"), "wb") as f:
        f.write(one_c_file(EXPECTED))
    # The empty item 4 is the reset item; the rest follow from the table.
    return 0


if __name__ == "__main__":
    sys.exit(main())
