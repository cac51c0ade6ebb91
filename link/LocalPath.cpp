/*
 * Resolves a directory text held by the program to an existing path. It walks the components and,
 * where the exact name is missing, takes a case-insensitive match from the directory listing.
 */
#include "link/LocalPath.h"

#include "core/Win1251.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace qdm {

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string p)
{
    if (p.empty() || p.back() != '/')
        p += '/';
    return p;
}

} // namespace

std::string LocalDirPath(const std::string &Dir)
{
    std::string plain = WinToUtf8(Dir);
    std::replace(plain.begin(), plain.end(), '\\', '/');
    // An empty Dir stays empty, without a trailing slash.
    if (plain.empty())
        return plain;
    std::error_code ec;
    if (fs::is_directory(plain, ec))
        return WithSlash(plain);

    const bool absolute = plain.front() == '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits on "/" and keeps only non-empty pieces, so "/MNT//EXCH/" gives "MNT" and "EXCH".
    while (start <= plain.size()) {
        auto slash = plain.find('/', start);
        if (slash == std::string::npos)
            slash = plain.size();
        if (slash > start)
            parts.push_back(plain.substr(start, slash - start));
        start = slash + 1;
    }

    fs::path cur = absolute ? fs::path("/") : fs::path(".");
    std::string built = absolute ? "/" : "";
    for (const auto &part : parts) {
        std::string next;
        // Dot components are kept as typed; an error from exists counts as not existing.
        if (part == "." || part == ".." || fs::exists(cur / part, ec)) {
            next = part;
        } else {
            const QString wanted =
                QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())).toUpper();
            std::vector<std::string> matches;
            // A listing error ends the scan, which then counts as no match.
            for (fs::directory_iterator it(cur, ec), end; !ec && it != end; it.increment(ec)) {
                const std::string name = it->path().filename().string();
                if (QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUpper() ==
                    wanted)
                    matches.push_back(name);
            }
            if (matches.empty())
                return WithSlash(plain);
            // Sorting by bytes picks the same match every time among names that differ only in
            // case.
            std::sort(matches.begin(), matches.end());
            next = matches.front();
        }
        // For example, "/MNT/EXCH" with /mnt/Exch on disk: "/MNT" is missing so "mnt" matches,
        // then "Exch" matches, giving "/mnt/Exch/".
        cur /= next;
        built += next + "/";
    }
    if (!fs::is_directory(cur, ec))
        return WithSlash(plain);
    return built.empty() ? WithSlash(plain) : built;
}

} // namespace qdm
