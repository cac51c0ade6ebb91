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

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qdm {

struct PackageLimits {
    std::size_t MaxPackageBytes = std::size_t{512} << 20; // the whole file
    std::size_t MaxPartBytes = std::size_t{256} << 20;    // one part, unpacked
    std::size_t MaxParts = 20000;
};

class ZipPackage {
public:
    explicit ZipPackage(const PackageLimits &Limits = {}) : m_limits(Limits) {}

    // Reads the directory of the package. False with Error (Windows-1251)
    // when it is not a zip package, is encrypted or is over the limits.
    bool Open(std::string Bytes, std::string &Error);

    // The names of the parts, in stored order.
    const std::vector<std::string> &Names() const { return m_names; }
    // The stored name of Name (matched without regard to ASCII case), or "".
    std::string Find(const std::string &Name) const;

    // The unpacked contents of part Name. False with Error when it is
    // missing, damaged (bad checksum, broken data) or over the part limit.
    bool Read(const std::string &Name, std::string &Out, std::string &Error) const;

    // The package again: parts named in Replace (stored names) get the new
    // contents, compressed at level 6; parts in Drop are left out; all
    // others are copied without unpacking. Order and dates are kept.
    bool Write(const std::map<std::string, std::string> &Replace, const std::set<std::string> &Drop,
               std::string &Out, std::string &Error) const;

    // A new package of the given parts (name, contents), in that order.
    static bool Create(const std::vector<std::pair<std::string, std::string>> &Parts,
                       std::string &Out, std::string &Error);

private:
    PackageLimits m_limits;
    std::string m_bytes;
    std::vector<std::string> m_names;
};

} // namespace qdm
