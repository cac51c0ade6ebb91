#include "reports/WorkbookRun.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "platform/FileRead.h"
#include "reports/WorkbookConversion.h"
#include "reports/WorkbookPaths.h"

#include <fcntl.h>
#include <map>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm {

namespace fs = std::filesystem;

namespace {

// A conversion may take this long before it is given up.
constexpr int kConversionMs = 180000;

// What tells that a file has not changed: its place, size and times.
struct FileState {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{}, Changed{};

    bool operator==(const FileState &O) const
    {
        return Device == O.Device && Inode == O.Inode && Size == O.Size &&
               Modified.tv_sec == O.Modified.tv_sec && Modified.tv_nsec == O.Modified.tv_nsec &&
               Changed.tv_sec == O.Changed.tv_sec && Changed.tv_nsec == O.Changed.tv_nsec;
    }
};

std::optional<FileState> StateOf(const fs::path &File)
{
    struct stat st {};
    if (::stat(File.c_str(), &st) != 0)
        return std::nullopt;
    return FileState{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The blocks that name one workbook, and how its last opening ended.
struct Workbook {
    std::vector<std::size_t> Blocks; // indexes in the report's order
    bool Done = false;               // filled, or the run was stopped
    // The last failure that came from the workbook itself (not from writing
    // its copy), with the state of the file it came from.
    std::optional<FileState> FailedState;
    std::string FailedError;
};

// The workbooks in order of first appearance; blocks that name one file
// (in any spelling) go to one workbook, and so do blocks that name a
// missing file in any letter case.
std::vector<Workbook> Gather(const ExcelBlocks &Blocks, const fs::path &Directory,
                             std::vector<std::size_t> &BookOfBlock)
{
    std::vector<Workbook> books;
    std::map<std::string, std::size_t> byKey;
    std::map<std::string, std::string> keyOfPath;
    BookOfBlock.clear();
    for (std::size_t i = 0; i < Blocks.Blocks.size(); ++i) {
        const std::string &path = Blocks.Blocks[i].Path;
        auto known = keyOfPath.find(path);
        if (known == keyOfPath.end()) {
            fs::path file;
            std::string error;
            const std::string key = MapWorkbookPath(path, Directory, file, error)
                                        ? "!" + fs::weakly_canonical(file).string()
                                        : "?" + LowerCaseWin(path);
            known = keyOfPath.emplace(path, key).first;
        }
        auto [at, fresh] = byKey.emplace(known->second, books.size());
        if (fresh)
            books.emplace_back();
        books[at->second].Blocks.push_back(i);
        BookOfBlock.push_back(at->second);
    }
    return books;
}

bool Stopped(const WorkbookRunHooks &Hooks)
{
    return Hooks.Stop && Hooks.Stop->load();
}

// The file's bytes; a file that is no regular file (a pipe would never
// end) or is over the limit is refused before it is read.
bool ReadWorkbookFile(const fs::path &File, std::string &Bytes, std::string &Error)
{
    const int fd = ::open(File.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Error = "не открывается файл книги"_w;
        return false;
    }
    const std::size_t limit = PackageLimits{}.MaxPackageBytes;
    const FileReadOutcome read = ReadRegularFileFromFd(fd, Bytes, limit);
    ::close(fd);
    if (read == FileReadOutcome::Whole)
        return true;
    Bytes.clear();
    Error = read == FileReadOutcome::ReadFailed ? "не читается файл книги"_w
                                                : "файл книги не обычный файл или больше "_w +
                                                      std::to_string(limit >> 20) + " МБ"_w;
    return false;
}

class Run {
public:
    Run(const ExcelBlocks &Blocks, const WorkbookPlaces &Places, PackageFiller Fill,
        const WorkbookRunHooks &Hooks)
        : m_blocks(Blocks), m_places(Places), m_fill(Fill), m_hooks(Hooks)
    {
    }

    std::vector<WorkbookOutcome> All()
    {
        std::vector<std::size_t> bookOfBlock;
        std::vector<Workbook> books = Gather(m_blocks, m_places.Workbooks, bookOfBlock);
        std::vector<WorkbookOutcome> outcomes;
        for (std::size_t i = 0; i < m_blocks.Blocks.size(); ++i) {
            Workbook &book = books[bookOfBlock[i]];
            if (book.Done)
                continue;
            WorkbookOutcome out;
            out.Path = m_blocks.Blocks[i].Path;
            out.Line = m_blocks.Blocks[i].Line;
            if (Stopped(m_hooks)) {
                out.Stopped = true;
            } else {
                try {
                    Open(book, i, out);
                } catch (const std::bad_alloc &) {
                    out.Error = "не хватает памяти для заполнения книги"_w;
                }
                out.Stopped = !out.Filled && Stopped(m_hooks);
            }
            book.Done = out.Filled || out.Stopped;
            if (!book.Done && m_hooks.Failed)
                m_hooks.Failed(out);
            outcomes.push_back(std::move(out));
        }
        return outcomes;
    }

private:
    // Opens the workbook of block From and fills it with the values of From
    // and of every later block naming it.
    void Open(Workbook &Book, std::size_t From, WorkbookOutcome &Out)
    {
        fs::path file;
        if (!MapWorkbookPath(Out.Path, m_places.Workbooks, file, Out.Error))
            return;
        const std::optional<FileState> state = StateOf(file);
        if (state && Book.FailedState == state) {
            Out.Error = Book.FailedError;
            return;
        }
        std::vector<SheetWrite> writes;
        for (std::size_t b : Book.Blocks)
            if (b >= From)
                for (const auto &cell : m_blocks.Blocks[b].Cells)
                    writes.push_back({cell.Row, cell.Column, ClassifyValue(cell.Value)});
        std::string filled;
        if (!FillFile(file, writes, filled, Out)) {
            Book.FailedState = state;
            Book.FailedError = Out.Error;
            return;
        }
        writes.clear();
        writes.shrink_to_fit();
        const std::string ext = LowerCaseLatin(file.extension().string());
        const bool package = ext == ".xlsx" || ext == ".xlsm";
        Out.Filled = WriteFilledCopy(m_places.Copies, file, m_places.Stamp, package ? ext : ".xlsx",
                                     filled, Out.Copy, Out.Error);
    }

    // The filled package of File, still in memory.
    bool FillFile(const fs::path &File, const std::vector<SheetWrite> &Writes, std::string &Filled,
                  WorkbookOutcome &Out)
    {
        const std::string ext = LowerCaseLatin(File.extension().string());
        const bool package = ext == ".xlsx" || ext == ".xlsm";
        if (!package && ext != ".xls" && ext != ".ods") {
            Out.Error = "книги этого вида не заполняются: "_w + ext;
            return false;
        }
        std::string bytes;
        const bool read =
            package ? ReadWorkbookFile(File, bytes, Out.Error)
                    : ConvertToWorkbookPackage(
                          File, bytes, Out.Error, kConversionMs,
                          [this] { return Stopped(m_hooks); }, PackageLimits{}.MaxPackageBytes);
        if (read &&
            m_fill(bytes, Writes, Filled, Out.Refused, Out.Error, PackageLimits{}, m_hooks.Stop))
            return true;
        Out.Refused.clear();
        return false;
    }

    const ExcelBlocks &m_blocks;
    const WorkbookPlaces &m_places;
    PackageFiller m_fill;
    const WorkbookRunHooks &m_hooks;
};

} // namespace

std::vector<WorkbookOutcome> FillWorkbooks(const ExcelBlocks &Blocks, const WorkbookPlaces &Places,
                                           PackageFiller Fill, const WorkbookRunHooks &Hooks)
{
    return Run(Blocks, Places, Fill, Hooks).All();
}

} // namespace qdm
