/*
 * Locates the help page under the program's directory and checks, before it is handed to the
 * viewer, whether the directory exists and whether the page exists, is a plain file and can be
 * read. The first check that fails is the one reported. HelpFailureMessage turns any failure,
 * including those that only the desktop reports, into the system's English text for the error box.
 * HelpIndexPath is built on HelpDirectory, so both always agree on the "qd-doc/" directory.
 */
#include "mainwindow/HelpPage.h"

#include "core/Win1251.h"

#include <QFileInfo>

namespace qdm {

std::string HelpDirectory(const std::string &ExeDir)
{
    // Nothing is inserted between the two parts, so ExeDir must already end with a separator:
    // "C:/app/" gives "C:/app/qd-doc/".
    return ExeDir + "qd-doc/";
}

std::string HelpIndexPath(const std::string &ExeDir)
{
    return HelpDirectory(ExeDir) + "index.htm";
}

HelpFailure CheckHelpPage(const std::string &ExeDir)
{
    const std::string dir = HelpDirectory(ExeDir);
    // The directory is checked first, so a missing "qd-doc" reports PathNotFound rather than
    // FileNotFound.
    if (!QFileInfo(QString::fromStdString(dir)).isDir())
        return HelpFailure::PathNotFound;
    const QFileInfo page(QString::fromStdString(HelpIndexPath(ExeDir)));
    if (!page.exists())
        return HelpFailure::FileNotFound;
    // A page that exists but is a directory, or cannot be read, counts as AccessDenied.
    if (!page.isFile() || !page.isReadable())
        return HelpFailure::AccessDenied;
    return HelpFailure::None;
}

std::string HelpFailureMessage(HelpFailure Failure, const std::string &ExeDir)
{
    switch (Failure) {
    case HelpFailure::None:
        return {};
    case HelpFailure::FileNotFound:
        return "Index.htm was not found.";
    case HelpFailure::PathNotFound:
        // The directory and the words run together, as the system words it.
        return "Path " + Utf8ToWin(HelpDirectory(ExeDir)) + "was not found.";
    case HelpFailure::AccessDenied:
        return "The operating system denied access to the specified file.";
    case HelpFailure::NoAssociation:
        return "There is no application associated with the given filename extension.";
    case HelpFailure::OutOfResources:
        return "The operating system is out of memory or resources.";
    case HelpFailure::OutOfMemory:
        return "There was not enough memory to complete the operation.";
    case HelpFailure::InvalidProgram:
        return "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image";
    case HelpFailure::SharingViolation:
        return "A sharing violation occurred.";
    case HelpFailure::AssociationIncomplete:
        return "The filename association is incomplete or invalid.";
    case HelpFailure::DdeTimeout:
        return "The DDE transaction could not be completed because the request timed out.";
    case HelpFailure::DdeFailed:
        return "The DDE transaction failed.";
    case HelpFailure::DdeBusy:
        return "The DDE transaction could not be completed because other DDE transactions were "
               "being processed.";
    case HelpFailure::LibraryNotFound:
        return "The specified dynamic-link library was not found.";
    }
    // Reached only for a value outside the enumeration, which then gets the same '' as None.
    return {};
}

} // namespace qdm
