/*
 * Rewrites an .xlsx package in memory. The workbook part is found through the package
 * relationships, its worksheets are listed in workbook order, and each sheet goes through the
 * SheetXml edits. PackageEdit gathers every changed part, already compressed, keyed by stored
 * name, along with a set of dropped parts. Only the final Write assembles the new package from the
 * original and these. Fill runs the steps in order and stops at the first failure;
 * FillWorkbookPackage turns exceptions into Error and leaves Out empty on failure.
 */
#include "reports/WorkbookPackage.h"

#include "core/Win1251.h"
#include "reports/XmlParts.h"
#include "reports/ZipPackage.h"

#include <map>
#include <new>
#include <set>

namespace qdm {

namespace {

// Target is already resolved against the owning part; Node points into the loaded relationships
// tree so that the entry can be removed later, and is only usable while that XmlPart lives.
struct Relationship {
    std::string Id, Type, Target;
    pugi::xml_node Node;
};

bool EndsWith(const std::string &S, const std::string &Tail)
{
    return S.size() >= Tail.size() && S.compare(S.size() - Tail.size(), Tail.size(), Tail) == 0;
}

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml".
std::string RelsPartOf(const std::string &Part)
{
    // A part with no slash keeps its whole name under an empty directory: "workbook.xml" gives
    // "_rels/workbook.xml.rels".
    const std::size_t slash = Part.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : Part.substr(0, slash + 1);
    return dir + "_rels/" + Part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

class PackageEdit {
public:
    // The limits are held by reference, so the PackageLimits passed in must outlive the edit.
    PackageEdit(const PackageLimits &Limits) : m_zip(Limits), m_limits(Limits) {}

    bool Open(const std::string &Bytes, std::string &Error) { return m_zip.OpenView(Bytes, Error); }

    // The stored name of a part, or an error naming it.
    bool Stored(const std::string &Part, std::string &Name, std::string &Error) const
    {
        // Find maps a part name to the name stored in the zip; an empty result means the part is
        // absent.
        Name = m_zip.Find(Part);
        if (Name.empty())
            Error = "в книге нет части "_w + Part;
        return !Name.empty();
    }

    // A worksheet: read forward, up to the part limit.
    bool Read(const std::string &Part, std::string &Text, std::string &Error) const
    {
        std::string stored;
        return Stored(Part, stored, Error) && m_zip.Read(stored, Text, Error);
    }
    // A part read into a tree whole: up to the smaller limit of such parts.
    bool ReadTreePart(const std::string &Part, std::string &Text, std::string &Error) const
    {
        std::string stored;
        return Stored(Part, stored, Error) &&
               m_zip.Read(stored, Text, Error, m_limits.MaxTreePartBytes);
    }

    // Part's new text, compressed at once: the package is written once
    // every part is done, and a filled sheet waits in a fraction of its size.
    bool Replace(const std::string &Part, std::string Text, std::string &Error)
    {
        PackedPart packed;
        if (!ZipPackage::Pack(Text, packed, Error))
            return false;
        Text.clear();
        Text.shrink_to_fit();
        // The map is keyed by stored name, so a later Replace of the same part overwrites an
        // earlier one, as Fill does when it repacks the relationships part.
        m_replace[m_zip.Find(Part)] = std::move(packed);
        return true;
    }
    void Drop(const std::string &Part) { m_drop.insert(m_zip.Find(Part)); }
    bool Has(const std::string &Part) const { return !m_zip.Find(Part).empty(); }

    bool Write(std::string &Out, std::string &Error) const
    {
        return m_zip.Write(m_replace, m_drop, Out, Error);
    }

    const PackageLimits &Limits() const { return m_limits; }

private:
    ZipPackage m_zip;
    const PackageLimits &m_limits;
    std::map<std::string, PackedPart> m_replace;
    std::set<std::string> m_drop;
};

// Keeps element children whose local name is Relationship, whatever their prefix, and skips
// external targets because they name no part; entries are appended to Out.
bool LoadRelationships(XmlPart &Xml, const std::string &Text, const std::string &Owner,
                       const PackageLimits &Limits, std::vector<Relationship> &Out,
                       std::string &Error)
{
    if (!Xml.Load(Text, "Relationships", Error, Limits.MaxTreeNodes))
        return false;
    for (pugi::xml_node r : Xml.Root().children()) {
        if (r.type() != pugi::node_element || LocalName(r.name()) != "Relationship")
            continue;
        if (std::string(r.attribute("TargetMode").value()) == "External")
            continue;
        // Targets resolve relative to Owner; FindWorkbook passes an empty owner for the
        // package-level relationships.
        Out.push_back({r.attribute("Id").value(), r.attribute("Type").value(),
                       ResolvePartName(Owner, r.attribute("Target").value()), r});
    }
    return true;
}

// The workbook part named by the package's relationships.
bool FindWorkbook(const PackageEdit &Pkg, std::string &Workbook, std::string &Error)
{
    std::string text;
    // The first relationship whose type ends in /officeDocument and has a target is taken as the
    // workbook.
    if (!Pkg.ReadTreePart("_rels/.rels", text, Error))
        return false;
    XmlPart rels;
    std::vector<Relationship> list;
    if (!LoadRelationships(rels, text, "", Pkg.Limits(), list, Error))
        return false;
    for (const auto &r : list)
        if (EndsWith(r.Type, "/officeDocument") && !r.Target.empty()) {
            Workbook = r.Target;
            return true;
        }
    Error = "в книге не указана рабочая книга (officeDocument)"_w;
    return false;
}

// The stored names of the worksheets in the workbook's order (the first is
// the one filled), each part once however often the workbook lists it.
bool ListSheets(const PackageEdit &Pkg, const std::string &WorkbookXml,
                const std::vector<Relationship> &Rels, std::vector<std::string> &Sheets,
                std::string &Error)
{
    XmlPart wb;
    if (!wb.Load(WorkbookXml, "workbook", Error, Pkg.Limits().MaxTreeNodes))
        return false;
    // emplace keeps the first target when an Id repeats.
    std::map<std::string, std::string> worksheetById;
    for (const auto &r : Rels)
        if (EndsWith(r.Type, "/worksheet") && !r.Target.empty())
            worksheetById.emplace(r.Id, r.Target);
    std::set<std::string> listed;
    // The sheets element is looked up with the root's prefix; when it is missing, the loop sees no
    // children and the no-worksheets error follows.
    pugi::xml_node sheets = wb.Root().child((wb.Prefix() + "sheets").c_str());
    for (pugi::xml_node s : sheets.children()) {
        if (s.type() != pugi::node_element || LocalName(s.name()) != "sheet")
            continue;
        std::string id;
        // Only a prefixed attribute with local name id counts as the relationship id; an
        // unprefixed id is ignored, and when several match, the last one wins.
        for (pugi::xml_attribute a : s.attributes())
            if (LocalName(a.name()) == "id" && std::string(a.name()).find(':') != std::string::npos)
                id = a.value();
        const auto target = worksheetById.find(id);
        // A sheet whose id names no worksheet relationship is skipped rather than failing the
        // fill.
        if (target == worksheetById.end())
            continue;
        std::string stored;
        if (!Pkg.Stored(target->second, stored, Error))
            return false;
        // Repeats are skipped before the limit check, so they never count toward MaxSheets.
        if (!listed.insert(stored).second)
            continue;
        if (Sheets.size() >= Pkg.Limits().MaxSheets) {
            Error = "в книге больше "_w + std::to_string(Pkg.Limits().MaxSheets) + " листов"_w;
            return false;
        }
        Sheets.push_back(stored);
    }
    if (Sheets.empty()) {
        Error = "в книге нет рабочих листов"_w;
        return false;
    }
    return true;
}

// Drops the content type entry of Part from [Content_Types].xml.
bool DropContentType(PackageEdit &Pkg, const std::string &Part, std::string &Error)
{
    std::string text;
    if (!Pkg.ReadTreePart("[Content_Types].xml", text, Error))
        return false;
    XmlPart types;
    if (!types.Load(text, "Types", Error, Pkg.Limits().MaxTreeNodes))
        return false;
    // Overrides name parts with a leading slash; the comparison ignores case, as package part
    // names do.
    const QString wanted = QString::fromStdString("/" + Part);
    for (pugi::xml_node o : types.Root().children())
        if (LocalName(o.name()) == "Override" &&
            QString::fromUtf8(o.attribute("PartName").value())
                    .compare(wanted, Qt::CaseInsensitive) == 0) {
            types.Root().remove_child(o);
            // Only the first matching override is removed; when none matches, the content types
            // part stays as it was.
            return Pkg.Replace("[Content_Types].xml", types.Save(), Error);
        }
    return true;
}

bool Fill(const std::string &Package, const std::vector<SheetWrite> &Writes, std::string &Out,
          std::vector<std::string> &Refused, std::string &Error, const PackageLimits &Limits,
          const std::atomic<bool> *Stop)
{
    PackageEdit pkg(Limits);
    std::string workbook, workbookXml, relsText;
    if (!pkg.Open(Package, Error) || !FindWorkbook(pkg, workbook, Error) ||
        !pkg.ReadTreePart(workbook, workbookXml, Error) ||
        !pkg.ReadTreePart(RelsPartOf(workbook), relsText, Error))
        return false;
    XmlPart rels;
    std::vector<Relationship> relList;
    std::vector<std::string> sheets;
    if (!LoadRelationships(rels, relsText, workbook, Limits, relList, Error) ||
        !ListSheets(pkg, workbookXml, relList, sheets, Error))
        return false;

    // Sheet 0 receives the writes; later sheets only lose cached results and are replaced only
    // when DropFormulaResults reports a change, so other sheets keep their bytes.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        std::string xml;
        if (!pkg.Read(sheets[i], xml, Error))
            return false;
        // Starts true, so the filled first sheet is always replaced.
        bool changed = true;
        if (i == 0 ? !FillSheetXml(xml, Writes, Refused, Error, Limits, Stop)
                   : !DropFormulaResults(xml, changed, Error, Limits, Stop))
            return false;
        if (changed && !pkg.Replace(sheets[i], std::move(xml), Error))
            return false;
    }

    // Each calcChain relationship is removed from the tree, and its part is dropped only if the
    // package has it; the relationships part is repacked each time, and the last Replace holds
    // every removal.
    for (const auto &r : relList)
        if (EndsWith(r.Type, "/calcChain")) {
            if (pkg.Has(r.Target)) {
                pkg.Drop(r.Target);
                if (!DropContentType(pkg, r.Target, Error))
                    return false;
            }
            rels.Root().remove_child(r.Node);
            if (!pkg.Replace(RelsPartOf(workbook), rels.Save(), Error))
                return false;
        }
    // The calculation flag is set, the workbook replaced and the package assembled in that order,
    // stopping at the first failure.
    return SetFullCalculationOnLoad(workbookXml, Error, Limits) &&
           pkg.Replace(workbook, std::move(workbookXml), Error) && pkg.Write(Out, Error);
}

} // namespace

bool FillWorkbookPackage(const std::string &Package, const std::vector<SheetWrite> &Writes,
                         std::string &Out, std::vector<std::string> &Refused, std::string &Error,
                         const PackageLimits &Limits, const std::atomic<bool> *Stop) noexcept
{
    // A workbook is never trusted to fit: memory running out while one is
    // filled fails that workbook, never the program.
    bool ok = false;
    try {
        // Out is cleared before the fill and again on failure, with its memory released, so a
        // failed fill never hands back a partial package.
        Out.clear();
        ok = Fill(Package, Writes, Out, Refused, Error, Limits, Stop);
    } catch (const std::bad_alloc &) {
        Error = "не хватает памяти для заполнения книги"_w;
    } catch (const std::exception &e) {
        // Other standard exceptions are reported with their what() text after the prefix.
        Error = "ошибка при заполнении книги: "_w + e.what();
    }
    if (!ok) {
        Out.clear();
        Out.shrink_to_fit();
    }
    return ok;
}

} // namespace qdm
