#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the Excel 97-2003 (*.xls) workbooks that the goods import tests read.

Standard library only: a BIFF8 workbook stream inside a compound file, written
by hand. Run it from any folder:

    python3 make_workbooks.py            # rewrites the fixtures in workbooks/
    python3 make_workbooks.py --bench N OUT.xls   # N goods rows for the benchmark

Cells are written the way Excel stores them: small whole numbers as RK values,
other numbers as 8-byte doubles, texts in the shared string table, dates as
numbers with a date format.
"""

import os
import struct
import sys

# ---------------------------------------------------------------- BIFF8 records

BOF = 0x0809
EOF = 0x000A
CODEPAGE = 0x0042
DATEMODE = 0x0022
XF = 0x00E0
BOUNDSHEET = 0x0085
SST = 0x00FC
CONTINUE = 0x003C
DIMENSIONS = 0x0200
LABELSST = 0x00FD
NUMBER = 0x0203
RK = 0x027E
BLANK = 0x0201

MAX_RECORD_DATA = 8224
XF_GENERAL = 15  # the first cell format after the 15 style formats
XF_DATE = 16     # built-in number format 14, a short date


def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def bof(substream):
    # BIFF8, substream 0x0005 workbook globals or 0x0010 worksheet.
    return record(BOF, struct.pack("<HHHHII", 0x0600, substream, 0x0DBB, 0x07CC, 0, 6))


def xf(number_format, style):
    kind = 0xFFF5 if style else 0x0001
    return record(XF, struct.pack("<HHH", 0, number_format, kind) + bytes(14))


def unicode_string(text, length_bytes):
    encoded = text.encode("utf-16-le")
    header = struct.pack("<H" if length_bytes == 2 else "<B", len(text))
    return header + b"\x01" + encoded


class SharedStrings:
    def __init__(self):
        self.index = {}
        self.order = []
        self.uses = 0

    def add(self, text):
        self.uses += 1
        if text not in self.index:
            self.index[text] = len(self.order)
            self.order.append(text)
        return self.index[text]

    def records(self):
        # Strings are never split: a string that does not fit starts a CONTINUE.
        first = struct.pack("<II", self.uses, len(self.order))
        chunks = [bytearray(first)]
        for text in self.order:
            piece = unicode_string(text, 2)
            if len(chunks[-1]) + len(piece) > MAX_RECORD_DATA:
                chunks.append(bytearray())
            chunks[-1] += piece
        out = record(SST, bytes(chunks[0]))
        for chunk in chunks[1:]:
            out += record(CONTINUE, bytes(chunk))
        return out


class Date:
    """A calendar date, stored as a serial day number with a date format."""

    def __init__(self, serial):
        self.serial = serial


class Blank:
    """A formatted cell without a value."""


class RkInteger:
    """A whole number small enough for the 30-bit integer RK form."""

    def __init__(self, value):
        self.value = value


def cell_record(row, column, value, strings):
    position = struct.pack("<HH", row, column)
    if isinstance(value, str):
        return record(LABELSST, position + struct.pack("<HI", XF_GENERAL, strings.add(value)))
    if isinstance(value, RkInteger):
        rk = (value.value << 2) | 0x02
        return record(RK, position + struct.pack("<HI", XF_GENERAL, rk & 0xFFFFFFFF))
    if isinstance(value, Date):
        return record(NUMBER, position + struct.pack("<Hd", XF_DATE, float(value.serial)))
    if isinstance(value, Blank):
        return record(BLANK, position + struct.pack("<H", XF_GENERAL))
    return record(NUMBER, position + struct.pack("<Hd", XF_GENERAL, float(value)))


def worksheet(rows, strings):
    """rows: {row from 0: {column from 0: value}}"""
    last_row = max(rows) + 1 if rows else 0
    last_column = max((max(cells) + 1 for cells in rows.values() if cells), default=0)
    body = bof(0x0010)
    body += record(DIMENSIONS, struct.pack("<IIHHH", 0, last_row, 0, last_column, 0))
    for row in sorted(rows):
        for column in sorted(rows[row]):
            body += cell_record(row, column, rows[row][column], strings)
    return body + record(EOF)


# Sheet kinds of BOUNDSHEET and the substreams of the sheets that are no worksheets.
WORKSHEET = 0
MACRO_SHEET = 1
CHART = 2
SUBSTREAMS = {MACRO_SHEET: 0x0040, CHART: 0x0020}


def workbook_stream(sheets):
    """sheets: [(name, rows) or (name, rows, kind)] -> the BIFF8 workbook stream"""
    strings = SharedStrings()
    kinds = [sheet[2] if len(sheet) > 2 else WORKSHEET for sheet in sheets]
    bodies = [worksheet(sheet[1], strings) if kind == WORKSHEET
              else bof(SUBSTREAMS[kind]) + record(EOF)
              for sheet, kind in zip(sheets, kinds)]

    def globals_part(offsets):
        part = bof(0x0005)
        part += record(CODEPAGE, struct.pack("<H", 1200))
        part += record(DATEMODE, struct.pack("<H", 0))
        for _ in range(15):
            part += xf(0, style=True)
        part += xf(0, style=False)   # XF_GENERAL
        part += xf(14, style=False)  # XF_DATE
        for sheet, kind, offset in zip(sheets, kinds, offsets):
            part += record(BOUNDSHEET,
                           struct.pack("<IH", offset, kind << 8) + unicode_string(sheet[0], 1))
        part += strings.records()
        return part + record(EOF)

    # The sheet offsets depend on the size of the globals, which does not
    # depend on the offsets' values.
    size = len(globals_part([0] * len(sheets)))
    offsets = []
    for body in bodies:
        offsets.append(size)
        size += len(body)
    return globals_part(offsets) + b"".join(bodies)


# ------------------------------------------------------------- compound file

SECTOR = 512
MINI_SECTOR = 64
MINI_CUTOFF = 4096
FREE = 0xFFFFFFFF
END_OF_CHAIN = 0xFFFFFFFE
FAT_SECTOR = 0xFFFFFFFD
NO_STREAM = 0xFFFFFFFF


def padded(data, size):
    return data + bytes(-len(data) % size)


def directory_entry(name, kind, child, start, size):
    if not name:
        return struct.pack("<64sHBBIII16sIQQIQ", b"", 0, 0, 0, NO_STREAM, NO_STREAM,
                           NO_STREAM, bytes(16), 0, 0, 0, 0, 0)
    encoded = (name + "\0").encode("utf-16-le")
    return struct.pack("<64sHBBIII16sIQQIQ", encoded, len(encoded), kind, 1, NO_STREAM,
                       NO_STREAM, child, bytes(16), 0, 0, 0, start, size)


def compound_file(stream):
    """A version 3 compound file holding one stream named Workbook."""
    chains = []  # (first sector, sector count) of every regular chain, in file order
    sectors = []

    def add_chain(data):
        first = len(sectors)
        for i in range(0, len(data), SECTOR):
            sectors.append(data[i:i + SECTOR])
        chains.append((first, len(data) // SECTOR))
        return first

    if len(stream) < MINI_CUTOFF:
        mini_stream = padded(stream, MINI_SECTOR)
        mini_count = len(mini_stream) // MINI_SECTOR
        mini_fat = [i + 1 for i in range(mini_count - 1)] + [END_OF_CHAIN]
        mini_fat += [FREE] * (-len(mini_fat) % (SECTOR // 4))
        mini_fat_bytes = struct.pack("<%dI" % len(mini_fat), *mini_fat)
        root_start = add_chain(padded(mini_stream, SECTOR))
        root_size = len(mini_stream)
        mini_fat_start = add_chain(mini_fat_bytes)
        mini_fat_count = len(mini_fat_bytes) // SECTOR
        workbook_start = 0
    else:
        root_start, root_size = END_OF_CHAIN, 0
        mini_fat_start, mini_fat_count = END_OF_CHAIN, 0
        workbook_start = add_chain(padded(stream, SECTOR))

    directory = (directory_entry("Root Entry", 5, 1, root_start, root_size)
                 + directory_entry("Workbook", 2, NO_STREAM, workbook_start, len(stream))
                 + directory_entry("", 0, 0, 0, 0) * 2)
    directory_start = add_chain(directory)

    # The FAT sectors go after the data; they must also map themselves.
    data_count = len(sectors)
    fat_count = 1
    while (data_count + fat_count) > fat_count * (SECTOR // 4):
        fat_count += 1
    if fat_count > 109:
        raise ValueError("workbook too large for a header-only FAT list")
    fat = [FREE] * (fat_count * (SECTOR // 4))
    for first, count in chains:
        for i in range(count):
            fat[first + i] = first + i + 1 if i + 1 < count else END_OF_CHAIN
    for i in range(fat_count):
        fat[data_count + i] = FAT_SECTOR
    fat_bytes = struct.pack("<%dI" % len(fat), *fat)

    difat = [data_count + i for i in range(fat_count)] + [FREE] * (109 - fat_count)
    header = struct.pack("<8s16sHHHHH6sIIIIIIIII",
                         bytes.fromhex("D0CF11E0A1B11AE1"), bytes(16), 0x003E, 0x0003, 0xFFFE,
                         9, 6, bytes(6), 0, fat_count, directory_start, 0, MINI_CUTOFF,
                         mini_fat_start, mini_fat_count, END_OF_CHAIN, 0)
    header += struct.pack("<109I", *difat)
    return header + b"".join(sectors) + fat_bytes


def write_workbook(path, sheets):
    with open(path, "wb") as out:
        out.write(compound_file(workbook_stream(sheets)))


# ------------------------------------------------------------------ fixtures

HEADINGS = {0: "Код", 1: "Группа", 2: "Штрих-код", 3: "Наименование", 4: "Отдел", 5: "Цена",
            6: "Примечание"}

# Sheet rows from 0; columns A=0 ... G=6. Columns A, B and G hold values that
# must never reach the goods grid.
GOODS_ROWS = {
    0: HEADINGS,
    1: {0: 101, 1: "Хлебобулочные", 2: 4600000000017.0, 3: "Хлеб «Бородинский»",
        4: RkInteger(1), 5: "25,5", 6: "не читать"},
    2: {2: RkInteger(46000001), 3: "Молоко 3,2% 1л", 4: 2.0, 5: RkInteger(15)},
    3: {2: "2900000000012", 3: "Сыр Russian", 4: "3", 5: 25.5},
    4: {3: "Без цены", 4: RkInteger(4)},
    5: {2: Date(45366), 3: Date(45366), 4: RkInteger(5), 5: Date(45366)},
    6: {2: Blank(), 3: Blank(), 4: Blank(), 5: Blank()},
    7: {3: "  пробелы по краям  ", 4: RkInteger(6), 5: "12.345"},
    8: {3: "Тысяча", 4: RkInteger(7), 5: "1,234.56"},
    9: {3: "Дробь", 4: -8.0, 5: 0.1 + 0.2},
    10: {2: 1e20, 3: "Последний", 4: "Отдел 9", 5: 1234567.891},
}

SECOND_SHEET = {0: HEADINGS, 1: {2: "9999999999999", 3: "Со второго листа", 4: 1, 5: 1}}


def write_fixtures(folder):
    write_workbook(os.path.join(folder, "goods.xls"),
                   [("Товары", GOODS_ROWS), ("Лист2", SECOND_SHEET)])
    write_workbook(os.path.join(folder, "headings-only.xls"), [("Товары", {0: HEADINGS})])
    # The goods on the first worksheet, after a chart and a macro sheet.
    write_workbook(os.path.join(folder, "chart-first.xls"),
                   [("Диаграмма", {}, CHART), ("Макрос", {}, MACRO_SHEET),
                    ("Товары", GOODS_ROWS), ("Лист2", SECOND_SHEET)])
    # Sheet rows 2, 6001 and 6002 (from 1): the last one has no goods row.
    write_workbook(os.path.join(folder, "beyond-last-item.xls"),
                   [("Товары", {0: HEADINGS,
                                1: {3: "Первый", 5: 1},
                                6000: {3: "Шеститысячный", 5: 6000},
                                6001: {3: "Лишний", 5: 6001}})])
    with open(os.path.join(folder, "goods.xls"), "rb") as whole:
        whole_file = whole.read()
    with open(os.path.join(folder, "truncated.xls"), "wb") as out:
        out.write(whole_file[:1536])
    # A directory entry whose name claims more than the 64 bytes it can hold:
    # FreeXL 1.0.6 reads that much from its stack.
    damaged = bytearray(whole_file)
    directory = (struct.unpack_from("<I", damaged, 48)[0] + 1) * SECTOR
    struct.pack_into("<H", damaged, directory + 64, 0xFFFF)
    with open(os.path.join(folder, "damaged-directory.xls"), "wb") as out:
        out.write(damaged)
    # Thirteen bytes changed by our fuzzer in a cell record, the shared strings and
    # the directory: FreeXL 1.0.6 frees memory twice and reads past it on this file.
    broken = bytearray(whole_file)
    for offset, value in ((1225, 0o142), (1524, 0o54), (1910, 0o57), (1936, 0o2), (1939, 0o0),
                          (1950, 0o371), (1951, 0o377), (1952, 0o377), (1953, 0o77),
                          (1954, 0o331), (1955, 0o31), (1956, 0o277), (1957, 0o374)):
        broken[offset] = value
    with open(os.path.join(folder, "breaks-freexl.xls"), "wb") as out:
        out.write(broken)
    with open(os.path.join(folder, "not-a-workbook.xls"), "wb") as out:
        out.write("Наименование;Цена\r\nХлеб;25.50\r\n".encode("cp1251"))


def write_bench(count, path):
    rows = {0: HEADINGS}
    for n in range(1, count + 1):
        rows[n] = {2: float(4600000000000 + n), 3: ("Товар номер %06d для теста" % n)[:24],
                   4: RkInteger(n % 8 + 1), 5: n + 0.5}
    write_workbook(path, [("Товары", rows)])


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--bench":
        write_bench(int(sys.argv[2]), sys.argv[3])
    elif len(sys.argv) == 1:
        write_fixtures(os.path.join(os.path.dirname(os.path.abspath(__file__)), "workbooks"))
    else:
        sys.exit(__doc__)
