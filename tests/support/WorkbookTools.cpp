/*
 * Runs /usr/bin/python3 through QProcess to check for openpyxl, build the fixture workbook and
 * read workbooks back as JSON. Run is the single process runner: it merges stdout and stderr into
 * Output, waits up to two minutes, and succeeds only on a normal exit with code 0. RunPython
 * passes a script with -c followed by its arguments. MissingOpenpyxl and MissingOffice return an
 * empty string when the tool is present, otherwise a reason a test can skip with.
 */
#include "support/WorkbookTools.h"

#include "reports/WorkbookConversion.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

namespace qdm::test {

namespace {

const char kPython[] = "/usr/bin/python3";

// The script first builds the workbook with openpyxl, then rewrites its package. It turns E3:E5
// into one shared formula with cached values 10, 10 and 20, caches 2 for B5 and for the third
// sheet's formula, drops fullCalcOnLoad, and adds a calcChain part with its relationship and
// content type. Each sub asserts that its old text is present, so a change in openpyxl's output
// makes the script fail rather than skip an edit.
const char kMakeFixture[] = R"PY(
import sys, zipfile, openpyxl
from openpyxl.styles import Font, PatternFill
from openpyxl.formatting.rule import CellIsRule
path = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Баланс"
ws["A1"] = "Баланс предприятия"
ws["A1"].font = Font(bold=True, size=14)
ws.merge_cells("A1:D1")
ws["A3"] = "Актив"
ws["A4"] = "Пассив"
for r in (3, 4):
    ws.cell(r, 2, 1).number_format = "#,##0.00"
ws["B3"].fill = PatternFill("solid", fgColor="FFFF00")
ws["B5"] = "=B3+B4"
ws["C3"] = "=Данные!A1*2"
for r in (3, 4, 5):
    ws.cell(r, 5, "=B%d*10" % r)
ws["A6"] = "шаблон"
ws["A6"].font = Font(italic=True)
ws.freeze_panes = "A3"
ws.conditional_formatting.add("B3:B4", CellIsRule(operator="lessThan", formula=["0"],
                              fill=PatternFill("solid", fgColor="FF0000")))
d = wb.create_sheet("Данные")
d["A1"] = 21
t = wb.create_sheet("Итоги")
t["A1"] = "=Баланс!B5"
t.merge_cells("A3:B3")
wb.save(path)

# As a spreadsheet program leaves it: a shared formula, cached results and a
# calculation chain.
z = zipfile.ZipFile(path)
parts = [(i, z.read(i.filename)) for i in z.infolist()]
z.close()
def edit(name, data):
    s = data.decode()
    def sub(old, new):
        nonlocal s
        assert old in s, (name, old)
        s = s.replace(old, new)
    if name == "xl/worksheets/sheet1.xml":
        sub('<c r="E3"><f>B3*10</f><v></v></c>', '<c r="E3"><f t="shared" ref="E3:E5" si="0">B3*10</f><v>10</v></c>')
        sub('<c r="E4"><f>B4*10</f><v></v></c>', '<c r="E4"><f t="shared" si="0"/><v>10</v></c>')
        sub('<c r="E5"><f>B5*10</f><v></v></c>', '<c r="E5"><f t="shared" si="0"/><v>20</v></c>')
        sub('<f>B3+B4</f><v></v>', '<f>B3+B4</f><v>2</v>')
    if name == "xl/worksheets/sheet3.xml":
        sub('<v></v>', '<v>2</v>')
    if name == "xl/workbook.xml":
        sub(' fullCalcOnLoad="1"', '')
    if name == "xl/_rels/workbook.xml.rels":
        sub('</Relationships>', '<Relationship Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml" Id="rId99"/></Relationships>')
    if name == "[Content_Types].xml":
        sub('</Types>', '<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
    return s.encode()
z = zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED)
for info, data in parts:
    z.writestr(info, edit(info.filename, data))
z.writestr("xl/calcChain.xml", '<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B5" i="1"/></calcChain>')
z.close()
)PY";

// sys.argv[2] holds the cell refs joined by commas, and empty pieces are dropped, so a trailing
// comma is harmless. ensure_ascii=False keeps the Cyrillic sheet names readable in the JSON.
const char kReadBack[] = R"PY(
import sys, json, zipfile, openpyxl
path = sys.argv[1]
wb = openpyxl.load_workbook(path)
ws = wb.worksheets[0]
def cell(ref):
    v = ws[ref].value
    return [v, type(v).__name__]
def at(s, ref):
    return s[ref].value if s.max_row >= 1 else None
out = {
    "sheets": wb.sheetnames,
    "cells": {ref: cell(ref) for ref in sys.argv[2].split(",") if ref},
    "b3": [ws["B3"].number_format, ws["B3"].fill.fgColor.rgb],
    "a1": [ws["A1"].font.b, ws["A1"].font.sz],
    "a6italic": ws["A6"].font.i,
    "merges": [sorted(str(r) for r in s.merged_cells.ranges) for s in wb.worksheets],
    "freeze": ws.freeze_panes,
    "condfmt": [str(r.sqref) for r in ws.conditional_formatting],
    "others": [at(s, "A1") for s in wb.worksheets[1:]],
}
z = zipfile.ZipFile(path)
out["parts"] = z.namelist()
out["workbook"] = z.read("xl/workbook.xml").decode()
print(json.dumps(out, ensure_ascii=False))
)PY";

bool Run(const QString &Program, const QStringList &Args, std::string &Output)
{
    QProcess p;
    // Merging the channels puts Python's error messages in Output, so failures can be explained.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Program, Args);
    // 120000 ms is two minutes. On a timeout the process is killed and Run returns false.
    const bool done = p.waitForFinished(120000);
    // Output is read before the kill, so whatever the script printed before timing out is kept.
    Output = p.readAll().toStdString();
    if (!done)
        p.kill();
    // A crash is not a normal exit, so it fails even when the exit code reads 0.
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

std::string MissingOpenpyxl()
{
    std::string out;
    // This fails both when python3 is absent and when the import raises, and out then carries the
    // error text.
    if (!Run(kPython, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}, out))
        return "no /usr/bin/python3 with openpyxl (scripts/setup-deps.sh installs "
               "python3-openpyxl): " +
               out;
    return {};
}

std::string MissingOffice()
{
    if (OfficeConverterProgram().empty())
        return "no soffice on the PATH (scripts/setup-deps.sh installs libreoffice-calc-nogui)";
    return {};
}

bool RunPython(const std::string &Script, const std::vector<std::string> &Args, std::string &Output)
{
    // With -c, Python sets sys.argv[0] to "-c", so the first entry of Args becomes sys.argv[1] in
    // the script.
    QStringList args{QStringLiteral("-c"), QString::fromStdString(Script)};
    for (const auto &a : Args)
        args << QString::fromStdString(a);
    return Run(kPython, args, Output);
}

bool MakeFixtureWorkbook(const std::filesystem::path &Path, std::string &Output)
{
    return RunPython(kMakeFixture, {Path.string()}, Output);
}

QJsonObject ReadBackWorkbook(const std::filesystem::path &Path,
                             const std::vector<std::string> &Refs, std::string &Output)
{
    std::string refs;
    // For example, Refs {"B5", "E4"} gives "B5,E4,".
    for (const auto &r : Refs)
        refs += r + ",";
    // On failure an empty object is returned, and Output still holds what the script printed.
    if (!RunPython(kReadBack, {Path.string(), refs}, Output))
        return {};
    // Output must be the JSON alone. Any text that stops it parsing as a JSON object yields an
    // empty object.
    return QJsonDocument::fromJson(QByteArray::fromStdString(Output)).object();
}

} // namespace qdm::test
