#!/usr/bin/env python3
"""Reads olma-collect's workbook with openpyxl and its CSV with the csv module, and compares
both with the expected table. Usage: tst_collect_readback.py OUT.xlsx OUT.csv EXPECTED.json"""
import csv
import io
import json
import re
import sys

import openpyxl

FORMULA_STARTS = ("=", "+", "-", "@", "\t", "\r")
failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}:\n  got    {got!r}\n  wanted {wanted!r}")


def sheet_rows(sheet):
    return [[("" if v is None else v) for v in row] for row in sheet.iter_rows(values_only=True)]


def check_workbook(path, table):
    book = openpyxl.load_workbook(path)
    expect("sheets", book.sheetnames, ["Registrations", "Summary"])
    for name, key in (("Registrations", "registrations"), ("Summary", "summary")):
        sheet = book[name]
        rows = sheet_rows(sheet)
        expect(f"{name}: row count", len(rows), len(table[key]))
        for i, (got, wanted) in enumerate(zip(rows, table[key])):
            expect(f"{name} row {i + 1}", got, wanted)
        expect(f"{name}: frozen header", sheet.freeze_panes, "A2")
        for row in sheet.iter_rows(min_row=2):
            for cell in row:
                # Nothing from a file may become a formula: texts are text cells.
                if isinstance(cell.value, str):
                    expect(f"{name} {cell.coordinate} kind", cell.data_type, "s")
                if isinstance(cell.value, int) and table["euro_columns"][name].count(cell.column - 1):
                    expect(f"{name} {cell.coordinate} format", "€" in cell.number_format, True)


def csv_text(value):
    if isinstance(value, int):
        return str(value)
    return "'" + value if value.startswith(FORMULA_STARTS) else value


def check_csv(path, table):
    data = open(path, "rb").read()
    expect("CSV byte-order mark", data[:3], b"\xef\xbb\xbf")
    text = data[3:].decode("utf-8")
    outside_quotes = re.sub(r'"(?:[^"]|"")*"', "", text)
    expect("CSV line ends outside quotes are CR LF", re.findall(r"\r(?!\n)|(?<!\r)\n", outside_quotes), [])
    expect("CSV ends with CR LF", text.endswith("\r\n"), True)
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    wanted = [[csv_text(v) for v in row] for row in table["registrations"]]
    expect("CSV row count", len(rows), len(wanted))
    for i, (got, want) in enumerate(zip(rows, wanted)):
        expect(f"CSV row {i + 1}", got, want)


def main():
    xlsx, csv_path, expected = sys.argv[1:4]
    table = json.load(open(expected, encoding="utf-8"))
    check_workbook(xlsx, table)
    check_csv(csv_path, table)
    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
