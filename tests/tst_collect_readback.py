#!/usr/bin/env python3
"""Reads olma-collect's workbook with openpyxl and its CSV with the csv module, and compares
both with the expected table; then has LibreOffice recalculate the workbook and checks that every
figure of the Summary is what its formula gives. With --workbook, reads the workbook with
openpyxl and Gnumeric only.
Usage: tst_collect_readback.py OUT.xlsx OUT.csv EXPECTED.json SOFFICE
       tst_collect_readback.py --workbook OUT.xlsx EXPECTED.json SSCONVERT
       tst_collect_readback.py --csv-opened OUT.csv SOFFICE SSCONVERT"""
import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile

import openpyxl

FORMULA_STARTS = ("=", "\t", "\r")
SIGNS = ("+", "-", "@")
failures = []


def expect(what, got, wanted):
    if got != wanted:
        failures.append(f"{what}:\n  got    {got!r}\n  wanted {wanted!r}")


def sheet_rows(sheet):
    return [[("" if v is None else v) for v in row] for row in sheet.iter_rows(values_only=True)]


def check_workbook(path, table):
    book = openpyxl.load_workbook(path, data_only=True)
    expect("sheets", book.sheetnames, ["Registrations", "Summary", "Problems"])
    for name, key in (("Registrations", "registrations"), ("Summary", "summary"), ("Problems", "problems")):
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
                    # Edited in a spreadsheet program, the text stays a text.
                    expect(f"{name} {cell.coordinate} number format", cell.number_format, "@")
                if isinstance(cell.value, int) and table["euro_columns"][name].count(cell.column - 1):
                    expect(f"{name} {cell.coordinate} format", "€" in cell.number_format, True)
    registrations = book["Registrations"]
    expect("Registrations: autofilter", registrations.auto_filter.ref,
           f"A1:{openpyxl.utils.get_column_letter(registrations.max_column)}{registrations.max_row}")
    formulas = openpyxl.load_workbook(path)["Summary"]
    for row in formulas.iter_rows(min_row=2, min_col=2):
        for cell in row:
            if cell.value is not None:
                expect(f"Summary {cell.coordinate} is a formula", str(cell.value).startswith("="), True)


LIBREOFFICE_RECALCULATES = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema"
 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse">
<value>0</value></prop></item>
</oor:items>
"""


def libreoffice_sheets(soffice, path, scratch):
    """Every sheet of the workbook as LibreOffice computes it on loading, as lists of texts."""
    profile = os.path.join(scratch, "profile")
    os.makedirs(os.path.join(profile, "user"), exist_ok=True)
    with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as f:
        f.write(LIBREOFFICE_RECALCULATES)
    out = os.path.join(scratch, "sheets")
    # Sheet -1: each sheet into a file of its own, named after it.
    subprocess.run([soffice, f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                    "--outdir", out, path], check=True, capture_output=True, timeout=120)
    stem = os.path.splitext(os.path.basename(path))[0]
    sheets = {}
    for name in ("Registrations", "Summary", "Problems"):
        with open(os.path.join(out, f"{stem}-{name}.csv"), encoding="utf-8", newline="") as f:
            sheets[name] = list(csv.reader(f))
    return sheets


def check_printout(soffice, path, scratch):
    """The workbook printed by LibreOffice: A4, text of at least 7 points, names on every page."""
    profile = os.path.join(scratch, "profile")
    out = os.path.join(scratch, "pdf")
    subprocess.run([soffice, f"-env:UserInstallation=file://{profile}", "--headless", "--convert-to", "pdf",
                    "--outdir", out, path], check=True, capture_output=True, timeout=120)
    pdf = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".pdf")
    boxes = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True,
                           text=True).stdout
    pages = re.findall(r'<page width="([0-9.]+)" height="([0-9.]+)">(.*?)</page>', boxes, re.S)
    expect("printout has pages", len(pages) > 1, True)
    for number, (width, height, body) in enumerate(pages, 1):
        expect(f"page {number} is A4 in landscape", (round(float(width)), round(float(height))), (842, 595))
        words = re.findall(r'yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)<', body)
        # A word's box is about 1.17 times the size of DejaVu Sans, the face LibreOffice prints in.
        smallest = min(float(y1) - float(y0) for y0, y1, _ in words)
        expect(f"page {number}: text at least 7 points", smallest >= 7 * 1.17, True)
        texts = [w for _, _, w in words]
        if texts[0] == "Registrations":
            for name in ("Last", "First", "Żółkiewska", "Nowak-Kowalczyk"):
                expect(f"page {number} shows {name}", name in texts, True)


def as_text(value):
    return "" if value == "" else str(value)


def check_recalculated(soffice, path, table):
    with tempfile.TemporaryDirectory() as scratch:
        sheets = libreoffice_sheets(soffice, path, scratch)
        check_printout(soffice, path, scratch)
    for i, wanted in enumerate(table["summary"]):
        got = sheets["Summary"][i] if i < len(sheets["Summary"]) else None
        expect(f"Summary row {i + 1} recalculated by LibreOffice", got, [as_text(v) for v in wanted])
    expect("Registrations as LibreOffice reads them", len(sheets["Registrations"]), len(table["registrations"]))


def takes_for_formula(text):
    """A formula or command to some spreadsheet program: the CSV writes it with a leading "'"."""
    if text.startswith(FORMULA_STARTS):
        return True
    if not text.startswith(SIGNS) or len(text) == 1:
        return False
    if text[1].isalpha() or text[1] in "$(=+-@'\"":
        return True
    return any(c in "()|!:;*/^&<>=+-%\"" for c in text[1:])


def csv_text(value):
    if isinstance(value, int):
        return str(value)
    return "'" + value if takes_for_formula(value) else value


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


def check_gnumeric(ssconvert, path, table):
    """Gnumeric reads every row, and finds nothing in the sheets it cannot take (a width of
    "27,71" would be "Invalid number")."""
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "registrations.csv")
        run = subprocess.run([ssconvert, path, out], capture_output=True, text=True, timeout=120)
        expect("Gnumeric reads the workbook", run.returncode, 0)
        expect("Gnumeric finds no invalid number", [l for l in run.stderr.splitlines() if "Invalid" in l], [])
        with open(out, encoding="utf-8", newline="") as f:
            rows = list(csv.reader(f))
    expect("Registrations as Gnumeric reads them", len(rows), len(table["registrations"]))


# How the README tells organisers to open the CSV in LibreOffice.
LIBREOFFICE_CSV_IMPORT = "CSV:44,34,76,1,,0,false,false"


def read_csv(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        return list(csv.reader(f))


def check_csv_opened(path, soffice, ssconvert):
    """The CSV opened as the README says: LibreOffice holds every cell as the file does (the
    Polish letters, the dates as written); Gnumeric the names and files."""
    written = read_csv(path)
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([soffice, f"-env:UserInstallation=file://{scratch}/profile", "--headless",
                        f"--infilter={LIBREOFFICE_CSV_IMPORT}", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false",
                        "--outdir", os.path.join(scratch, "lo"), path], check=True, capture_output=True,
                       timeout=120)
        libreoffice = read_csv(os.path.join(scratch, "lo", os.path.basename(path)))
        gnumeric_csv = os.path.join(scratch, "gnumeric.csv")
        subprocess.run([ssconvert, path, gnumeric_csv], check=True, capture_output=True, timeout=120)
        gnumeric = read_csv(gnumeric_csv)
    expect("rows as LibreOffice reads them", len(libreoffice), len(written))
    for i, (got, wanted) in enumerate(zip(libreoffice, written)):
        expect(f"row {i + 1} as LibreOffice reads it", got, wanted)
    names = lambda rows: [[row[c] for c in (0, 2, 3)] for row in rows]
    expect("files and names as Gnumeric reads them", names(gnumeric), names(written))


def main():
    if sys.argv[1] == "--csv-opened":
        check_csv_opened(*sys.argv[2:5])
    elif sys.argv[1] == "--workbook":
        xlsx, expected, ssconvert = sys.argv[2:5]
        table = json.load(open(expected, encoding="utf-8"))
        check_workbook(xlsx, table)
        check_gnumeric(ssconvert, xlsx, table)
    else:
        xlsx, csv_path, expected, soffice = sys.argv[1:5]
        table = json.load(open(expected, encoding="utf-8"))
        check_workbook(xlsx, table)
        check_recalculated(soffice, xlsx, table)
        check_csv(csv_path, table)
    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
