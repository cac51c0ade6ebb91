/*
 * Wraps SQLite's default VFS in a layer whose files forward every call to SQLite's own file,
 * except Sync. For a write-ahead log file, Sync first starts the log's write-out and then runs the
 * thread's open WorkDuringSync, if that work has not run yet. Only after that does it make the
 * real sync. Register builds the layer once from the default VFS; Open places SQLite's file
 * directly behind the layer's header. The WorkDuringSync objects of a thread form a stack through
 * t_work and m_outer, and the innermost one is the one that runs.
 */
#include "server/WorkDuringSync.h"

#include <algorithm>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace qdm::server {
namespace {

// The innermost open WorkDuringSync of this thread; each object saves the previous one and
// restores it when destroyed.
thread_local WorkDuringSync *t_work = nullptr;

// A file of the layer: SQLite's own file right behind it in the same
// allocation, and for a write-ahead log a descriptor of our own to start
// its write-out with (-1 when none could be opened).
struct LayerFile {
    // The first member, so the sqlite3_file pointer that SQLite passes can be cast to a LayerFile.
    sqlite3_file base;
    sqlite3_file *real;
    int fd;
    bool log;
};

sqlite3_vfs *Root(sqlite3_vfs *vfs)
{
    return static_cast<sqlite3_vfs *>(vfs->pAppData);
}

sqlite3_file *Real(sqlite3_file *f)
{
    return reinterpret_cast<LayerFile *>(f)->real;
}

// SQLite's file has no methods when its open failed; this descriptor is closed in that case too.
int Close(sqlite3_file *f)
{
    auto *file = reinterpret_cast<LayerFile *>(f);
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    if (file->fd >= 0)
        ::close(file->fd);
    file->fd = -1;
    return rc;
}

int Sync(sqlite3_file *f, int flags)
{
    auto *file = reinterpret_cast<LayerFile *>(f);
    // Only a log file triggers the work, and only once per object. A later sync, or one made on a
    // thread with no open object, goes straight to SQLite.
    if (file->log && t_work && !t_work->HasRun()) {
        if (file->fd >= 0)
            ::sync_file_range(file->fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        t_work->Run();
    }
    return file->real->pMethods->xSync(file->real, flags);
}

// Everything else goes straight to SQLite's own file.
int Read(sqlite3_file *f, void *p, int n, sqlite3_int64 at)
{
    return Real(f)->pMethods->xRead(Real(f), p, n, at);
}
int Write(sqlite3_file *f, const void *p, int n, sqlite3_int64 at)
{
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int Truncate(sqlite3_file *f, sqlite3_int64 size)
{
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int FileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file *f, int level)
{
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file *f, int level)
{
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file *f, int *out)
{
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file *f, int op, void *arg)
{
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file *f)
{
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file *f)
{
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **p)
{
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
}
int ShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file *f)
{
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file *f, sqlite3_int64 at, int n, void **p)
{
    return Real(f)->pMethods->xFetch(Real(f), at, n, p);
}
int Unfetch(sqlite3_file *f, sqlite3_int64 at, void *p)
{
    return Real(f)->pMethods->xUnfetch(Real(f), at, p);
}

sqlite3_io_methods MethodsOfVersion(int version)
{
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = Close;
    m.xRead = Read;
    m.xWrite = Write;
    m.xTruncate = Truncate;
    m.xSync = Sync;
    m.xFileSize = FileSize;
    m.xLock = Lock;
    m.xUnlock = Unlock;
    m.xCheckReservedLock = CheckReservedLock;
    m.xFileControl = FileControl;
    m.xSectorSize = SectorSize;
    m.xDeviceCharacteristics = DeviceCharacteristics;
    if (version >= 2) {
        m.xShmMap = ShmMap;
        m.xShmLock = ShmLock;
        m.xShmBarrier = ShmBarrier;
        m.xShmUnmap = ShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = Fetch;
        m.xUnfetch = Unfetch;
    }
    return m;
}

// The layer's methods for a file whose own methods are of `version`: what
// SQLite's file lacks, the layer's lacks too.
const sqlite3_io_methods *MethodsFor(int version)
{
    // One table per version, built once; each file points into it, so the tables must live as long
    // as the program.
    static const sqlite3_io_methods methods[] = {MethodsOfVersion(1), MethodsOfVersion(2),
                                                 MethodsOfVersion(3)};
    // A version above 3 gets the version 3 table, and one below 1 gets the version 1 table.
    return &methods[std::clamp(version, 1, 3) - 1];
}

int Open(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    auto *file = reinterpret_cast<LayerFile *>(f);
    // The layer file gets methods only after SQLite's own open succeeds, so a failed open leaves
    // nothing for SQLite to close through the layer.
    file->base.pMethods = nullptr;
    // SQLite's file lives in the bytes directly after the header; szOsFile in Register reserves
    // that space.
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    file->fd = -1;
    file->log = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = Root(vfs)->xOpen(Root(vfs), name, file->real, flags, outFlags);
    if (!file->real->pMethods)
        return rc;
    if (file->log && name)
        file->fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // The layer's table matches the version of SQLite's file, so it never offers shared-memory or
    // fetch calls that the real file lacks.
    file->base.pMethods = MethodsFor(file->real->pMethods->iVersion);
    return rc;
}

int Delete(sqlite3_vfs *vfs, const char *name, int syncDir)
{
    return Root(vfs)->xDelete(Root(vfs), name, syncDir);
}
int Access(sqlite3_vfs *vfs, const char *name, int flags, int *out)
{
    return Root(vfs)->xAccess(Root(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs *vfs, const char *name, int n, char *out)
{
    return Root(vfs)->xFullPathname(Root(vfs), name, n, out);
}
void *DlOpen(sqlite3_vfs *vfs, const char *name)
{
    return Root(vfs)->xDlOpen(Root(vfs), name);
}
void DlError(sqlite3_vfs *vfs, int n, char *out)
{
    Root(vfs)->xDlError(Root(vfs), n, out);
}
void (*DlSym(sqlite3_vfs *vfs, void *lib, const char *symbol))(void)
{
    return Root(vfs)->xDlSym(Root(vfs), lib, symbol);
}
void DlClose(sqlite3_vfs *vfs, void *lib)
{
    Root(vfs)->xDlClose(Root(vfs), lib);
}
int Randomness(sqlite3_vfs *vfs, int n, char *out)
{
    return Root(vfs)->xRandomness(Root(vfs), n, out);
}
int Sleep(sqlite3_vfs *vfs, int microseconds)
{
    return Root(vfs)->xSleep(Root(vfs), microseconds);
}
int CurrentTime(sqlite3_vfs *vfs, double *out)
{
    return Root(vfs)->xCurrentTime(Root(vfs), out);
}
int GetLastError(sqlite3_vfs *vfs, int n, char *out)
{
    return Root(vfs)->xGetLastError(Root(vfs), n, out);
}
int CurrentTimeInt64(sqlite3_vfs *vfs, sqlite3_int64 *out)
{
    return Root(vfs)->xCurrentTimeInt64(Root(vfs), out);
}

const char *Register()
{
    // Static, because SQLite keeps the pointer to a registered VFS for as long as it stays
    // registered.
    static sqlite3_vfs layer;
    sqlite3_vfs *root = sqlite3_vfs_find(nullptr);
    if (!root)
        return nullptr;
    layer.iVersion = 2; // the calls of version 3 (system calls) stay SQLite's own
    // One allocation holds the layer's header followed by the default VFS's file.
    layer.szOsFile = static_cast<int>(sizeof(LayerFile)) + root->szOsFile;
    layer.mxPathname = root->mxPathname;
    layer.zName = "qdm-work-during-sync";
    // Root reads the default VFS back from here for every forwarded call.
    layer.pAppData = root;
    layer.xOpen = Open;
    layer.xDelete = Delete;
    layer.xAccess = Access;
    layer.xFullPathname = FullPathname;
    layer.xDlOpen = DlOpen;
    layer.xDlError = DlError;
    layer.xDlSym = DlSym;
    layer.xDlClose = DlClose;
    layer.xRandomness = Randomness;
    layer.xSleep = Sleep;
    layer.xCurrentTime = CurrentTime;
    layer.xGetLastError = GetLastError;
    layer.xCurrentTimeInt64 = root->iVersion >= 2 ? CurrentTimeInt64 : nullptr;
    // A version 2 VFS must offer xCurrentTimeInt64, so the layer falls back to version 1 when the
    // default VFS does not have it.
    if (layer.iVersion >= 2 && !layer.xCurrentTimeInt64)
        layer.iVersion = 1;
    // The second argument is 0, so the layer does not become the default VFS; a connection has to
    // ask for it by name.
    return sqlite3_vfs_register(&layer, 0) == SQLITE_OK ? layer.zName : nullptr;
}

} // namespace

const char *WorkDuringSyncVfs()
{
    // A static local registers at most once, even across threads; a failed registration is kept as
    // null and is not tried again.
    static const char *const name = Register();
    return name;
}

WorkDuringSync::WorkDuringSync(std::function<void()> work)
    : m_work(std::move(work)), m_outer(t_work)
{
    t_work = this;
}

WorkDuringSync::~WorkDuringSync()
{
    t_work = m_outer;
}

void WorkDuringSync::Run()
{
    if (m_ran)
        return;
    // The flag is set before the work runs, so work that throws still counts as run and is never
    // repeated.
    m_ran = true;
    try {
        if (m_work)
            m_work();
    } catch (...) {
        // The work only prepares; the commit goes on regardless.
    }
}

} // namespace qdm::server
