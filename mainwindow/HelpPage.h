// The help: the page "index.htm" in the directory "qd-doc" of the program's
// directory, opened by the desktop's viewer. Why it cannot be opened is
// told in the system's own (English) words.
#pragma once

#include <string>

namespace qdm {

// The failures the desktop may report when it opens the page, each with
// the system's message. This platform finds the first four itself and
// reports a viewer that cannot be started as `NoAssociation`.
enum class HelpFailure {
    None,
    FileNotFound,          // the directory is there, "index.htm" is not
    PathNotFound,          // no directory "qd-doc"
    AccessDenied,          // the page cannot be read
    NoAssociation,         // nothing on the desktop opens it
    OutOfResources,        // the system lacks memory or resources
    OutOfMemory,           // not enough memory for the operation
    InvalidProgram,        // the viewer is no valid program
    SharingViolation,      // the page is locked by another program
    AssociationIncomplete, // the viewer's association is broken
    DdeTimeout,            // the viewer did not answer in time
    DdeFailed,             // the viewer refused the request
    DdeBusy,               // the viewer is busy with other requests
    LibraryNotFound,       // a library the viewer needs is missing
};

// The help directory of the program's directory ExeDir (trailing "/"):
// ExeDir + "qd-doc/".
std::string HelpDirectory(const std::string &ExeDir);
// ExeDir + "qd-doc/index.htm".
std::string HelpIndexPath(const std::string &ExeDir);
// Whether the page can be handed to the viewer: `None`, or why not.
HelpFailure CheckHelpPage(const std::string &ExeDir);
// The error box text of a failure ('' for `None`).
std::string HelpFailureMessage(HelpFailure Failure, const std::string &ExeDir);

} // namespace qdm
