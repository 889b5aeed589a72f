#!/usr/bin/env python3
"""Reads an exported workbook or document back with an independent reader and prints what it holds, one
line per sheet, cell, column width, paragraph, table and table cell, for the export tests to compare."""
import sys


def flag(value):
    return "-" if not value else "b"


def dump_workbook(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print(f"sheet {sheet.title}")
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None and not cell.has_style:
                    continue
                b = cell.border
                edges = "/".join(side.style or "-" for side in (b.left, b.right, b.top, b.bottom))
                size = f"{cell.font.sz:g}" if cell.font.sz else "-"
                print(f"{cell.coordinate} {cell.font.name} {size} {flag(cell.font.b)} {edges} |{cell.value or ''}|")
        for letter, dimension in sorted(sheet.column_dimensions.items()):
            if dimension.width:
                print(f"width {letter} {dimension.width:.1f}")


def run_text(paragraph):
    align = {1: "center", 2: "right"}.get(paragraph.alignment, "-") if paragraph.alignment is not None else "-"
    if not paragraph.runs:
        return f"{align} - - - - |{paragraph.text}|"
    font = paragraph.runs[0].font
    size = f"{font.size.pt:g}" if font.size else "-"
    marks = " ".join("-" if not v else "x" for v in (font.bold, font.italic, font.underline))
    return f"{align} {size} {marks} |{paragraph.text}|"


def dump_document(path):
    import docx
    document = docx.Document(path)
    for paragraph in document.paragraphs:
        print(f"para {run_text(paragraph)}")
    for table in document.tables:
        print(f"table {len(table.rows)} {len(table.columns)}")
        for r, row in enumerate(table.rows, 1):
            for c, cell in enumerate(row.cells, 1):
                print(f"cell {r} {c} {run_text(cell.paragraphs[0])}")


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    dump_workbook(path) if kind == "xlsx" else dump_document(path)
