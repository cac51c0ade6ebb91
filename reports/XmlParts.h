// One XML part of a workbook package, parsed for editing and written back
// with everything it does not change kept: declaration, namespaces,
// whitespace, unknown elements.
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace qdm {

class XmlPart {
public:
    // Parses Xml (UTF-8) whose root element has the local name RootName
    // (with any namespace prefix). False with Error (Windows-1251) for text
    // that is not well-formed, holds a document type declaration, has
    // another root, or could hold more than MaxNodes elements and
    // attributes (a tree takes some 50 bytes for each).
    bool Load(const std::string &Xml, const char *RootName, std::string &Error,
              std::size_t MaxNodes = 1000000);

    pugi::xml_node Root() const { return m_doc.document_element(); }
    // The root's namespace prefix with its colon ("x:"), or "".
    const std::string &Prefix() const { return m_prefix; }

    std::string Save() const;

private:
    pugi::xml_document m_doc;
    std::string m_prefix;
    std::string m_lead; // the bytes before the root element, kept as they are
};

// Parses the text of one element (a row of a worksheet) into Doc, as
// XmlPart::Load parses a part. False with Error (Windows-1251).
bool LoadElement(pugi::xml_document &Doc, std::string_view Xml, std::string &Error);

// Node and what follows it, as XmlPart::Save writes them.
std::string PrintNodes(pugi::xml_node First);

// The local name of an element or attribute name ("r:id" gives "id").
std::string LocalName(const char *Name);

// A package part name resolved against the part that names it: Target
// "worksheets/sheet1.xml" from "xl/workbook.xml" is "xl/worksheets/sheet1.xml";
// "/xl/x.xml" is absolute. "" when the target climbs out of the package.
std::string ResolvePartName(const std::string &FromPart, const std::string &Target);

} // namespace qdm
