// Client forms: text files whose names end in ".RPT" (in any case) under
// the client-forms directory `ClientFormsDir` and its subdirectories. The
// first line of a form carries its caption after its first "*"; the whole
// file is the form's text, which the server interprets (command letter G).
//
// A form is read from its file as the file system spells it (names are
// case-sensitive here); only the name that travels to the server and names
// the form in `FormsRegistry` is upper-cased. Directories are read in name
// order; symbolic links to directories are not followed, so the scan ends
// whatever links the tree holds. File texts are code page 866; node texts
// Windows-1251; file paths UTF-8, as the file system takes them.
#pragma once

#include "core/UserMessage.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qdm {

class Session;

struct ClientFormsNode {
    std::string Text;     // a directory's name or a form's caption
    std::string FilePath; // a form's file; '' for a directory
    std::vector<ClientFormsNode> Children;
    bool IsForm() const { return !FilePath.empty(); }
};

// The longest first line read for a caption, in bytes.
inline constexpr std::size_t MaxClientFormFirstLine = 4096;
// How many directory levels below `ClientFormsDir` are scanned.
inline constexpr int MaxClientFormsDepth = 32;

// True when Name (UTF-8) ends in ".RPT", compared without regard to case.
bool IsClientFormFileName(const std::string &Name);
// The caption in a form's first line (code page 866, its line break
// included or not): the text after the first "*", trimmed, in
// Windows-1251; '' when the line has no "*".
std::string ClientFormCaption(const std::string &FirstLine);
// The name of the form in `FormsRegistry`: its file name (UTF-8) without
// the ".RPT" extension, in Windows-1251, upper-cased (Cyrillic letters too).
std::string ClientFormRegistryName(const std::string &FileName);
// The name the server is sent ("G " + it): the form's path without the
// extension, in Windows-1251, upper-cased. Its last component is the
// registry name, so `FormCaptionByName` finds the caption from it.
std::string ClientFormServerName(const std::string &FilePath);

// Adds the subtree of Dir (Windows-1251, as the settings hold it; "/" or
// "\" separators; found on the file system like the exchange directory,
// whatever the case of its components) under Parent: one node per
// subdirectory, one per form file, and for every form a registry row
// (`Session::AppendFormsRegistryRow`, none once the table is full). A form
// whose file cannot be read is left out; the error boxes returned, one per
// such form in the order of the scan, name it ("Ошибка!" CR LF "Не могу
// загрузить форму на клиенте " + its name + CR LF). A directory that does
// not exist adds nothing.
UserMessages ScanClientForms(Session &S, ClientFormsNode &Parent, const std::string &Dir);

// The text of the form in FilePath as program text: the file's lines, each
// ending in CR LF, from code page 866 into Windows-1251 (the link turns
// them back on the wire); '' when the file cannot be read or is empty.
std::string ClientFormText(const std::string &FilePath);
// The request that opens the form in FilePath: "G " + `ClientFormServerName`
// + CR LF + `ClientFormText`. When the file cannot be read, no request and
// the error box that says so (as `ScanClientForms` reports a form).
struct ClientFormOpening {
    std::string Request;
    MaybeMessage Failure;
};
[[nodiscard]] ClientFormOpening ClientFormOpenRequest(const std::string &FilePath);

} // namespace qdm
