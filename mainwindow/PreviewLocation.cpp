/*
 * Turns the location shown in the side preview into a Windows path for the clipboard, through a
 * chain of text replacements. ReplaceEvery finds "%20" in any case by searching an upper-cased
 * copy while copying pieces from the original text.
 */
#include "mainwindow/PreviewLocation.h"

#include "core/TextPieces.h"

namespace qdm {
namespace {

// Every Old replaced by New; with AnyCase, Latin letters match in any case.
std::string ReplaceEvery(const std::string &S, const std::string &Old, const std::string &New,
                         bool AnyCase)
{
    const std::string up = AnyCase ? UpperCaseLatin(S) : S;
    const std::string upOld = AnyCase ? UpperCaseLatin(Old) : Old;
    std::string out;
    std::size_t from = 0;
    for (std::size_t p = up.find(upOld); p != std::string::npos; p = up.find(upOld, from)) {
        out += S.substr(from, p - from) + New;
        // The search resumes after the matched text, so "%20%20" gives two blanks.
        from = p + Old.size();
    }
    return out + S.substr(from);
}

} // namespace

std::string ClipboardPathOfLocation(const std::string &Location)
{
    std::string path = ReplaceEvery(Location, "%20", " ", true);
    path = ReplaceEvery(path, "file:///", "", false);
    path = ReplaceChar('/', '\\', path);
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path;
}

} // namespace qdm
