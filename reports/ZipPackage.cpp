/*
 * Reads and rewrites zip packages entirely in memory by giving minizip a table of stream callbacks
 * over a string instead of a file. OpenView walks the central directory once, keeping each entry's
 * directory position and a lower-cased name index. Read then opens a fresh reader over the same
 * bytes, jumps to the stored position and unpacks, checking both a per-part limit and a running
 * total. Write streams each entry of the old package into a new one, copying kept parts in their
 * compressed form and storing Pack's deflated data for replaced ones; Create builds a package from
 * plain contents the same way. The bytes given to OpenView must stay alive and unchanged through
 * every later Read and Write.
 */
#include "reports/ZipPackage.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace qdm {

namespace {

// A minizip stream over a string: reads from it, or writes into it (growing
// it, overwriting where the writer seeks back to fix a header).
struct MemoryStream {
    // When set, the stream writes into this string and reads from it; when null, reads come from
    // Source and MemWrite refuses to write.
    std::string *Buffer = nullptr;
    std::string_view Source;
    std::size_t Pos = 0;
};

// The end that seeks are measured against: the written buffer's current length when writing, else
// the source view's length.
std::size_t StreamSize(const MemoryStream &m)
{
    return m.Buffer ? m.Buffer->size() : m.Source.size();
}

// No file is opened: the opaque pointer of the table is returned, so minizip's stream handle is
// the MemoryStream itself.
voidpf ZCALLBACK MemOpen(voidpf opaque, const void *, int)
{
    return opaque;
}

uLong ZCALLBACK MemRead(voidpf, voidpf stream, void *buf, uLong size)
{
    auto &m = *static_cast<MemoryStream *>(stream);
    const std::string_view data = m.Buffer ? std::string_view(*m.Buffer) : m.Source;
    if (m.Pos >= data.size())
        return 0;
    // A read is cut at the end: with 10 bytes left and size 65536, n is 10, and the next call
    // returns 0, which minizip takes as the end of the data.
    const std::size_t n = std::min<std::size_t>(size, data.size() - m.Pos);
    std::memcpy(buf, data.data() + m.Pos, n);
    m.Pos += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK MemWrite(voidpf, voidpf stream, const void *buf, uLong size)
{
    auto &m = *static_cast<MemoryStream *>(stream);
    if (!m.Buffer)
        return 0;
    // A write past the end grows the string; a write after seeking back (to patch a local header)
    // overwrites bytes in place and never shrinks the string.
    if (m.Pos + size > m.Buffer->size())
        m.Buffer->resize(m.Pos + size);
    std::memcpy(m.Buffer->data() + m.Pos, buf, size);
    m.Pos += size;
    return size;
}

ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream)
{
    return static_cast<MemoryStream *>(stream)->Pos;
}

long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto &m = *static_cast<MemoryStream *>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = m.Pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = StreamSize(m);
    // target < base catches a sum that wrapped around ZPOS64_T; a seek beyond the current size
    // fails with -1 instead of leaving a gap.
    const ZPOS64_T target = base + offset;
    if (target < base || target > StreamSize(m))
        return -1;
    m.Pos = static_cast<std::size_t>(target);
    return 0;
}

// There is nothing to release: the string belongs to whoever set up the MemoryStream.
int ZCALLBACK MemClose(voidpf, voidpf)
{
    return 0;
}
int ZCALLBACK MemError(voidpf, voidpf)
{
    return 0;
}

zlib_filefunc64_def MemoryFunctions(MemoryStream &m)
{
    zlib_filefunc64_def f{};
    f.zopen64_file = MemOpen;
    f.zread_file = MemRead;
    f.zwrite_file = MemWrite;
    f.ztell64_file = MemTell;
    f.zseek64_file = MemSeek;
    f.zclose_file = MemClose;
    f.zerror_file = MemError;
    // The table points at m, so m must stay alive and in place for as long as any handle opened
    // through it.
    f.opaque = &m;
    return f;
}

struct UnzCloser {
    void operator()(void *z) const { unzClose(z); }
};
using UnzHandle = std::unique_ptr<void, UnzCloser>;

// The name "package" reaches only MemOpen, which ignores it. m must outlive the returned handle.
UnzHandle OpenReader(std::string_view Bytes, MemoryStream &m)
{
    m.Source = Bytes;
    zlib_filefunc64_def f = MemoryFunctions(m);
    return UnzHandle(unzOpen2_64("package", &f));
}

bool CurrentInfo(unzFile z, unz_file_info64 &Info, std::string &Name)
{
    char name[65536];
    if (unzGetCurrentFileInfo64(z, &Info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // The length is capped at sizeof name - 1 = 65535, the most that the zip header's 16-bit name
    // length can state.
    Name.assign(name, std::min<std::size_t>(Info.size_filename, sizeof name - 1));
    return true;
}

// Part names are compared without regard to ASCII case.
std::string Lower(const std::string &S)
{
    return LowerCaseLatin(S);
}

// Both sides are opened raw (the 1 arguments), so the compressed bytes pass through as stored;
// closing with the old size and CRC writes those values into the new headers without anything
// being unpacked or recompressed.
bool CopyRaw(unzFile in, zipFile out, const unz_file_info64 &Info, const std::string &Name,
             std::string &Error)
{
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK) {
        Error = "не читается часть "_w + Name;
        return false;
    }
    zip_fileinfo zi{};
    zi.dosDate = Info.dosDate;
    zi.internal_fa = Info.internal_fa;
    zi.external_fa = Info.external_fa;
    // Zip64 fields are requested once either size reaches 0xffffffff, the largest value a classic
    // header can hold.
    const int zip64 = Info.uncompressed_size >= 0xffffffffu || Info.compressed_size >= 0xffffffffu;
    bool ok = zipOpenNewFileInZip4_64(out, Name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                      method, level, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr,
                                      0, 0, 0, zip64) == ZIP_OK;
    std::string chunk(1 << 16, '\0');
    int n = 0;
    while (ok &&
           (n = unzReadCurrentFile(in, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
        ok = zipWriteInFileInZip(out, chunk.data(), static_cast<unsigned>(n)) == ZIP_OK;
    // n is 0 only at a clean end of the entry; a negative n is a read error, and a stop after a
    // failed write leaves n positive.
    ok = ok && n == 0;
    // The entry is closed before ok is combined in, so it is closed even when the copy failed.
    ok = zipCloseFileInZipRaw64(out, Info.uncompressed_size, Info.crc) == ZIP_OK && ok;
    unzCloseCurrentFile(in);
    if (!ok)
        Error = "не копируется часть "_w + Name;
    return ok;
}

// Stores data that Pack already deflated, as raw, under the old entry's date and attributes (all
// zero when Create passes an empty info); method and level match Pack's deflate settings.
bool WriteNew(zipFile out, const unz_file_info64 &Info, const std::string &Name,
              const PackedPart &Part, std::string &Error)
{
    zip_fileinfo zi{};
    zi.dosDate = Info.dosDate;
    zi.internal_fa = Info.internal_fa;
    zi.external_fa = Info.external_fa;
    const int zip64 = Part.Size >= 0xffffffffu || Part.Deflated.size() >= 0xffffffffu;
    bool ok = zipOpenNewFileInZip4_64(out, Name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, 6, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr,
                                      0, 0, 0, zip64) == ZIP_OK;
    const std::string &data = Part.Deflated;
    // The data goes in 1 MiB slices because zipWriteInFileInZip takes an unsigned length.
    for (std::size_t at = 0; ok && at < data.size(); at += 1u << 20) {
        const std::size_t n = std::min<std::size_t>(1u << 20, data.size() - at);
        ok = zipWriteInFileInZip(out, data.data() + at, static_cast<unsigned>(n)) == ZIP_OK;
    }
    ok = zipCloseFileInZipRaw64(out, Part.Size, Part.Crc) == ZIP_OK && ok;
    if (!ok)
        Error = "не записывается часть "_w + Name;
    return ok;
}

} // namespace

// Megabytes are rounded down: 1572864 bytes gives "1 МБ", and 1048575 gives "1048575 байт".
std::string Megabytes(std::size_t Bytes)
{
    if (Bytes < (std::size_t{1} << 20))
        return std::to_string(Bytes) + " байт"_w;
    return std::to_string(Bytes >> 20) + " МБ"_w;
}

// The bytes move into m_owned, which then backs m_bytes; a later Open replaces both.
bool ZipPackage::Open(std::string &&Bytes, std::string &Error)
{
    m_owned = std::move(Bytes);
    return OpenView(m_owned, Error);
}

bool ZipPackage::OpenView(std::string_view Bytes, std::string &Error)
{
    // Reset before any check, so a failed open leaves no names or entries from an earlier package.
    m_names.clear();
    m_entries.clear();
    m_byName.clear();
    m_unpacked = 0;
    if (Bytes.size() > m_limits.MaxPackageBytes) {
        Error = "файл книги больше "_w + Megabytes(m_limits.MaxPackageBytes);
        return false;
    }
    m_bytes = Bytes;
    MemoryStream m;
    UnzHandle z = OpenReader(m_bytes, m);
    if (!z) {
        Error = "файл не является книгой (не zip-пакет)"_w;
        return false;
    }
    for (int r = unzGoToFirstFile(z.get()); r != UNZ_END_OF_LIST_OF_FILE;
         r = unzGoToNextFile(z.get())) {
        unz_file_info64 info;
        std::string name;
        if (r != UNZ_OK || !CurrentInfo(z.get(), info, name)) {
            Error = "испорчен каталог zip-пакета"_w;
            return false;
        }
        // Bit 0 of the general-purpose flag marks an encrypted entry.
        if (info.flag & 1) {
            Error = "книга зашифрована"_w;
            return false;
        }
        if (m_names.size() >= m_limits.MaxParts) {
            Error = "в книге больше "_w + std::to_string(m_limits.MaxParts) + " частей"_w;
            return false;
        }
        // The saved directory position lets Read go straight to the entry without walking the
        // directory again.
        unz64_file_pos pos{};
        unzGetFilePos64(z.get(), &pos);
        m_entries.push_back({pos.pos_in_zip_directory, pos.num_of_file});
        // emplace keeps the first entry among names that differ only in case: "XL/a.xml" stored
        // after "xl/a.xml" still appears in Names, but Find and Read reach only the first.
        m_byName.emplace(Lower(name), m_names.size());
        m_names.push_back(std::move(name));
    }
    return true;
}

std::string ZipPackage::Find(const std::string &Name) const
{
    // Returns the stored spelling, so asking for "XL/Workbook.xml" yields "xl/workbook.xml" when
    // the package stores it that way.
    const auto it = m_byName.find(Lower(Name));
    return it == m_byName.end() ? std::string() : m_names[it->second];
}

bool ZipPackage::Read(const std::string &Name, std::string &Out, std::string &Error,
                      std::size_t MaxBytes) const
{
    Out.clear();
    const auto found = m_byName.find(Lower(Name));
    MemoryStream m;
    // Each call opens its own reader over the shared bytes, so no cursor carries over between
    // calls; only the running total m_unpacked changes.
    UnzHandle z = OpenReader(m_bytes, m);
    if (found == m_byName.end() || !z) {
        Error = "нет части "_w + Name;
        return false;
    }
    const Entry &entry = m_entries[found->second];
    unz64_file_pos pos{entry.DirectoryOffset, entry.NumberOfFile};
    unz_file_info64 info{};
    std::string stored;
    if (unzGoToFilePos64(z.get(), &pos) != UNZ_OK || !CurrentInfo(z.get(), info, stored) ||
        unzOpenCurrentFile(z.get()) != UNZ_OK) {
        Error = "не читается часть "_w + Name;
        return false;
    }
    const std::size_t limit = MaxBytes ? MaxBytes : m_limits.MaxPartBytes;
    // The stated size only sizes the buffer; the data itself decides.
    Out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(info.uncompressed_size, limit)));
    std::string chunk(1 << 16, '\0');
    int n = 0;
    std::string over;
    while ((n = unzReadCurrentFile(z.get(), chunk.data(), static_cast<unsigned>(chunk.size()))) >
           0) {
        const std::size_t size = Out.size() + static_cast<std::size_t>(n);
        // Checked before appending, so Out never exceeds the limit: with a limit of 100000, the
        // second 65536-byte chunk makes 131072 and the read stops.
        if (size > limit) {
            over = "часть "_w + Name + " больше "_w + Megabytes(limit);
            break;
        }
        // m_unpacked grows only after a successful read, so this bounds all parts read so far plus
        // the current one.
        if (m_unpacked + size > m_limits.MaxUnpackedBytes) {
            over = "части книги распаковываются больше чем в "_w +
                   Megabytes(m_limits.MaxUnpackedBytes);
            break;
        }
        Out.append(chunk.data(), static_cast<std::size_t>(n));
    }
    const int closed = unzCloseCurrentFile(z.get());
    if (!over.empty() || n < 0 || closed != UNZ_OK) {
        Error = over.empty() ? "испорчена часть "_w + Name : over;
        Out.clear();
        // Releases the reserved buffer as well, so a failed large part keeps no memory.
        Out.shrink_to_fit();
        return false;
    }
    m_unpacked += Out.size();
    return true;
}

bool ZipPackage::Pack(std::string_view Data, PackedPart &Out, std::string &Error)
{
    Out = {};
    Out.Size = Data.size();
    // Headers record the CRC and size of the unpacked data, so both are taken before compressing.
    Out.Crc = crc32_z(0, reinterpret_cast<const Bytef *>(Data.data()), Data.size());
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        Error = "не сжимается часть книги"_w;
        return false;
    }
    // The stream's counts are narrower than a size: input and output go
    // through it a gigabyte at most at a time.
    constexpr std::size_t kStep = std::size_t{1} << 30;
    std::string &out = Out.Deflated;
    // The first guess is a quarter of the input, at least 64 KiB; the buffer doubles whenever it
    // is full.
    out.resize(std::max<std::size_t>(Data.size() / 4, 1 << 16));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.data()));
    std::size_t inLeft = Data.size(), produced = 0;
    int r = Z_OK;
    while (r == Z_OK) {
        // A new slice of up to a gigabyte is handed over only after deflate has consumed the last
        // one; Z_FINISH is passed once inLeft reaches 0, and deflate returns Z_OK until all output
        // is out.
        if (z.avail_in == 0 && inLeft) {
            z.avail_in = static_cast<uInt>(std::min(inLeft, kStep));
            inLeft -= z.avail_in;
        }
        if (produced == out.size())
            out.resize(out.size() * 2);
        z.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        z.avail_out = static_cast<uInt>(std::min(out.size() - produced, kStep));
        const uInt room = z.avail_out;
        r = deflate(&z, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
        // Only what this call produced counts: the room offered minus what is still free.
        produced += room - z.avail_out;
    }
    deflateEnd(&z);
    const bool ok = r == Z_STREAM_END;
    out.resize(ok ? produced : 0);
    out.shrink_to_fit();
    if (!ok)
        Error = "не сжимается часть книги"_w;
    return ok;
}

bool ZipPackage::Create(const std::vector<std::pair<std::string, std::string>> &Parts,
                        std::string &Out, std::string &Error)
{
    Out.clear();
    MemoryStream outStream;
    outStream.Buffer = &Out;
    zlib_filefunc64_def f = MemoryFunctions(outStream);
    // APPEND_STATUS_CREATE starts an empty package that is written into Out through the stream.
    zipFile out = zipOpen2_64("package", APPEND_STATUS_CREATE, nullptr, &f);
    if (!out) {
        Error = "не создается zip-пакет"_w;
        return false;
    }
    bool ok = true;
    for (const auto &[name, data] : Parts) {
        PackedPart packed;
        // After the first failure ok stays false and short-circuits, so no later part is packed or
        // written.
        ok = ok && Pack(data, packed, Error) &&
             WriteNew(out, unz_file_info64{}, name, packed, Error);
    }
    // zipClose writes the central directory; it runs after a failure too, so the handle is
    // released.
    ok = zipClose(out, nullptr) == ZIP_OK && ok;
    if (!ok)
        Out.clear();
    return ok;
}

bool ZipPackage::Write(const std::map<std::string, PackedPart> &Replace,
                       const std::set<std::string> &Drop, std::string &Out,
                       std::string &Error) const
{
    Out.clear();
    MemoryStream inStream;
    UnzHandle in = OpenReader(m_bytes, inStream);
    MemoryStream outStream;
    outStream.Buffer = &Out;
    zlib_filefunc64_def f = MemoryFunctions(outStream);
    zipFile out = zipOpen2_64("package", APPEND_STATUS_CREATE, nullptr, &f);
    if (!in || !out) {
        if (out)
            zipClose(out, nullptr);
        Error = "не создается zip-пакет"_w;
        return false;
    }
    bool ok = true;
    for (int r = unzGoToFirstFile(in.get()); ok && r == UNZ_OK; r = unzGoToNextFile(in.get())) {
        unz_file_info64 info;
        std::string name;
        if (!CurrentInfo(in.get(), info, name)) {
            Error = "испорчен каталог zip-пакета"_w;
            ok = false;
        } else if (Drop.count(name)) {
            continue;
        } else if (auto it = Replace.find(name); it != Replace.end()) {
            ok = WriteNew(out, info, name, it->second, Error);
        } else {
            ok = CopyRaw(in.get(), out, info, name, Error);
        }
    }
    ok = zipClose(out, nullptr) == ZIP_OK && ok;
    if (!ok) {
        // A message already set by a part is kept; otherwise a failed close gets the general one.
        if (Error.empty())
            Error = "не создается zip-пакет"_w;
        Out.clear();
    }
    return ok;
}

} // namespace qdm
