#include "reports/WorkbookRun.h"

#include "core/Win1251.h"
#include "reports/WorkbookConversion.h"
#include "reports/WorkbookPaths.h"

#include <QFile>
#include <QSaveFile>
#include <map>

namespace qdm {

namespace fs = std::filesystem;

namespace {

struct Workbook {
    std::string Path;
    fs::path File; // empty when it cannot be mapped
    std::string Error;
    std::vector<SheetWrite> Writes;
};

// The workbooks in order of first appearance; blocks that name one file
// (in any spelling) are gathered into it.
std::vector<Workbook> Gather(const ExcelBlocks &Blocks, const fs::path &Directory)
{
    std::vector<Workbook> books;
    std::map<std::string, std::size_t> byKey;
    std::map<std::string, std::pair<fs::path, std::string>> mapped;
    for (const auto &block : Blocks.Blocks) {
        auto known = mapped.find(block.Path);
        if (known == mapped.end()) {
            fs::path file;
            std::string error;
            MapWorkbookPath(block.Path, Directory, file, error);
            known = mapped.emplace(block.Path, std::make_pair(file, error)).first;
        }
        const auto &[file, error] = known->second;
        const std::string key =
            file.empty() ? "?" + block.Path : "!" + fs::weakly_canonical(file).string();
        auto [at, fresh] = byKey.emplace(key, books.size());
        if (fresh)
            books.push_back({block.Path, file, error, {}});
        Workbook &book = books[at->second];
        for (const auto &cell : block.Cells)
            book.Writes.push_back({cell.Row, cell.Column, ClassifyValue(cell.Value)});
    }
    return books;
}

std::string Lower(std::string S)
{
    for (char &c : S)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return S;
}

bool ReadFile(const fs::path &File, std::string &Bytes, std::string &Error)
{
    QFile f(QString::fromStdString(File.string()));
    if (!f.open(QIODevice::ReadOnly) ||
        f.size() > static_cast<qint64>(PackageLimits{}.MaxPackageBytes)) {
        Error = f.isOpen() ? "файл книги слишком велик"_w : "не читается файл книги"_w;
        return false;
    }
    Bytes = f.readAll().toStdString();
    return true;
}

bool WriteFile(const fs::path &File, const std::string &Bytes, std::string &Error)
{
    QSaveFile f(QString::fromStdString(File.string()));
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(Bytes.data(), qint64(Bytes.size())) != qint64(Bytes.size()) || !f.commit()) {
        Error =
            "не записывается копия книги "_w + QStringToWin(QString::fromStdString(File.string()));
        return false;
    }
    return true;
}

void FillOne(Workbook &Book, const WorkbookPlaces &Places, PackageFiller Fill,
             const std::function<bool()> &Stop, WorkbookOutcome &Out)
{
    const std::string ext = Lower(Book.File.extension().string());
    const bool package = ext == ".xlsx" || ext == ".xlsm";
    if (!package && ext != ".xls" && ext != ".ods") {
        Out.Error = "книги этого вида не заполняются: "_w + ext;
        return;
    }
    std::error_code ec;
    fs::create_directories(Places.Copies, ec);
    const fs::path copy =
        FilledCopyPath(Places.Copies, Book.File, Places.Stamp, package ? ext : ".xlsx");
    fs::path source = Book.File;
    if (!package) {
        // The converted workbook is the copy's first state.
        if (!ConvertToWorkbookPackage(Book.File, copy, Out.Error, 180000, Stop)) {
            Out.Stopped = Stop && Stop();
            return;
        }
        source = copy;
    }
    std::string in, out;
    const bool ok = ReadFile(source, in, Out.Error) &&
                    Fill(in, Book.Writes, out, Out.Refused, Out.Error, PackageLimits{}) &&
                    WriteFile(copy, out, Out.Error);
    if (!ok) {
        if (!package)
            fs::remove(copy, ec);
        return;
    }
    Out.Filled = true;
    Out.Copy = copy;
}

} // namespace

std::vector<WorkbookOutcome> FillWorkbooks(const ExcelBlocks &Blocks, const WorkbookPlaces &Places,
                                           PackageFiller Fill, const std::function<bool()> &Stop)
{
    std::vector<WorkbookOutcome> outcomes;
    for (Workbook &book : Gather(Blocks, Places.Workbooks)) {
        WorkbookOutcome out;
        out.Path = book.Path;
        if (Stop && Stop())
            out.Stopped = true;
        else if (book.File.empty())
            out.Error = book.Error;
        else
            FillOne(book, Places, Fill, Stop, out);
        outcomes.push_back(std::move(out));
    }
    return outcomes;
}

} // namespace qdm
