// Zip packages (the container of .xlsx workbooks) held in memory: reading
// single parts with a size limit, and writing the package again with some
// parts replaced or left out while every other part is copied as it is
// stored, byte for byte.
//
// The bytes come from files the user or the server named: nothing in the
// package is trusted. Sizes in the headers are not believed (a part is read
// until its data ends or the limit is passed), checksums are checked, and
// names are compared as the package format does: without regard to ASCII
// case.
#pragma once

#include "reports/PackageLimits.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qdm {

// A part's new contents, compressed as the package stores them: a filled
// worksheet waits for the package to be written in a fraction of its size.
struct PackedPart {
    std::string Deflated;   // raw deflate data, level 6
    unsigned long Crc = 0;  // of the unpacked contents
    std::uint64_t Size = 0; // unpacked
};

class ZipPackage {
public:
    explicit ZipPackage(const PackageLimits &Limits = {}) : m_limits(Limits) {}

    // Reads the directory of the package. False with Error (Windows-1251)
    // when it is not a zip package, is encrypted or is over the limits.
    bool Open(std::string &&Bytes, std::string &Error);
    // The same over bytes the caller keeps unchanged while the package is
    // in use (no copy of a large file).
    bool OpenView(std::string_view Bytes, std::string &Error);

    // The names of the parts, in stored order.
    const std::vector<std::string> &Names() const { return m_names; }
    // The stored name of Name (matched without regard to ASCII case), or "".
    std::string Find(const std::string &Name) const;

    // The unpacked contents of part Name. False with Error when it is
    // missing, damaged (bad checksum, broken data), larger than MaxBytes
    // (0: the part limit), or would take all the parts read past the limit
    // of unpacked bytes.
    bool Read(const std::string &Name, std::string &Out, std::string &Error,
              std::size_t MaxBytes = 0) const;

    // Data compressed for Write. False with Error when memory or the
    // compression fails.
    static bool Pack(std::string_view Data, PackedPart &Out, std::string &Error);

    // The package again: parts named in Replace (stored names) get the new
    // contents; parts in Drop are left out; all others are copied without
    // unpacking. Order and dates are kept.
    bool Write(const std::map<std::string, PackedPart> &Replace, const std::set<std::string> &Drop,
               std::string &Out, std::string &Error) const;

    // A new package of the given parts (name, contents), in that order.
    static bool Create(const std::vector<std::pair<std::string, std::string>> &Parts,
                       std::string &Out, std::string &Error);

private:
    struct Entry {
        std::uint64_t DirectoryOffset = 0; // where minizip finds it again
        std::uint64_t NumberOfFile = 0;
    };

    PackageLimits m_limits;
    std::string m_owned;
    std::string_view m_bytes;
    std::vector<std::string> m_names;
    std::vector<Entry> m_entries;                // by stored order
    std::map<std::string, std::size_t> m_byName; // lower-case name -> first of that name
    mutable std::size_t m_unpacked = 0;          // bytes unpacked by Read so far
};

// "100 МБ" for a bound in bytes, "1000 байт" below a megabyte
// (Windows-1251).
std::string Megabytes(std::size_t Bytes);

} // namespace qdm
