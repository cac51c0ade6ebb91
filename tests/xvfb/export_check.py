"""Checks of an exported document, read back with an HTML parser.

    export_check.py html FILE    the browser document of the box-table form
    export_check.py table FILE   its workbook document: tables with spans
    export_check.py csv FILE     Calc's CSV of the workbook (UTF-8, ";")

Exits 1 with the reason on the first check that fails.
"""
import csv
import sys
from html.parser import HTMLParser


class Document(HTMLParser):
    """Title, text, and the tables as rows of (text, attributes) cells."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.title = ""
        self.text = []
        self.tables = []
        self.cell = None
        self.in_title = False

    def handle_starttag(self, tag, attrs):
        if tag == "title":
            self.in_title = True
        elif tag == "table" and dict(attrs).get("bordercolor") == "DARKBLUE":
            self.tables.append([])
        elif tag == "tr" and self.tables:
            self.tables[-1].append([])
        elif tag == "td" and self.tables and self.tables[-1]:
            self.cell = [dict(attrs), ""]
            self.tables[-1][-1].append(self.cell)
        elif tag == "br" and self.cell is not None:
            self.cell[1] += "\n"

    def handle_endtag(self, tag):
        if tag == "title":
            self.in_title = False
        elif tag == "table":
            self.cell = None

    def handle_data(self, data):
        if self.in_title:
            self.title += data
        elif self.cell is not None:
            self.cell[1] += data
        self.text.append(data)


def read(path):
    with open(path, encoding="cp1251") as f:
        doc = Document()
        doc.feed(f.read())
        doc.close()
    return doc


def require(ok, why):
    if not ok:
        print("FAIL:", why)
        sys.exit(1)


def check_html(path):
    doc = read(path)
    text = "".join(doc.text)
    require(doc.title == "Таблицы в рамках", "title %r" % doc.title)
    require("Основной" in text and "54000,00" in text, "the table's text is missing")
    require("Конец формы" in text, "the last line is missing")
    require(not doc.tables, "tables in the browser document")


def check_table(path):
    doc = read(path)
    require(len(doc.tables) == 3, "%d tables, not 3" % len(doc.tables))
    stock = doc.tables[1]
    spans = [(c[0].get("colspan"), c[0].get("rowspan")) for row in stock for c in row]
    require(("2", None) in spans and (None, "2") in spans, "spans of the header: %r" % spans)
    cells = [[c[1].strip() for c in row] for row in stock]
    require(["Запасной", "", "-1200,50"] in cells, "rows of the stock table: %r" % cells)


def check_csv(path):
    with open(path, encoding="utf-8") as f:
        rows = [[c.strip() for c in row] for row in csv.reader(f, delimiter=";")]
    expected = {"Основной": "54000", "Запасной": "-1200,5", "Альфа": "100",
                "Бета": "200", "Гамма": "50,25"}
    for name, amount in expected.items():
        row = next((r for r in rows if name in r), None)
        require(row is not None, "no row of %s in %r" % (name, rows))
        require(any(c.replace(" ", "").replace("\xa0", "").startswith(amount) for c in row),
                "%s without its amount %s: %r" % (name, amount, row))


if __name__ == "__main__":
    {"html": check_html, "table": check_table, "csv": check_csv}[sys.argv[1]](sys.argv[2])
