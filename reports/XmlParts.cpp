#include "reports/XmlParts.h"

#include "core/Win1251.h"

#include <cstring>
#include <sstream>
#include <vector>

namespace qdm {

namespace {

// Whitespace is kept as it stands (a cell text of blanks must survive);
// the document type node is read only to be refused.
constexpr unsigned kParse = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration |
                            pugi::parse_doctype | pugi::parse_pi | pugi::parse_comments;

struct StringWriter : pugi::xml_writer {
    std::string Out;
    void write(const void *data, size_t size) override
    {
        Out.append(static_cast<const char *>(data), size);
    }
};

// pugixml writes a carriage return inside text as it stands, and any reader
// of the file then takes it for a line break (a line feed); written as a
// character reference it stays a carriage return. Comments, processing
// instructions and CDATA sections are copied as they are.
std::string KeepCarriageReturns(const std::string &Xml)
{
    if (Xml.find('\r') == std::string::npos)
        return Xml;
    std::string out;
    out.reserve(Xml.size() + 64);
    static const std::pair<const char *, const char *> kVerbatim[] = {
        {"<![CDATA[", "]]>"}, {"<!--", "-->"}, {"<?", "?>"}};
    for (std::size_t i = 0; i < Xml.size();) {
        bool copied = false;
        for (const auto &[open, close] : kVerbatim)
            if (Xml.compare(i, std::strlen(open), open) == 0) {
                const std::size_t end = Xml.find(close, i);
                const std::size_t stop =
                    end == std::string::npos ? Xml.size() : end + std::strlen(close);
                out.append(Xml, i, stop - i);
                i = stop;
                copied = true;
                break;
            }
        if (copied)
            continue;
        if (Xml[i] == '\r')
            out += "&#13;";
        else
            out += Xml[i];
        ++i;
    }
    return out;
}

} // namespace

std::string LocalName(const char *Name)
{
    const std::string n = Name;
    const std::size_t colon = n.find(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

bool XmlPart::Load(const std::string &Xml, const char *RootName, std::string &Error,
                   std::size_t MaxNodes)
{
    // Every element and attribute begins with "<" or holds a "=": their
    // count bounds the tree before it is built.
    std::size_t nodes = 0;
    for (char c : Xml)
        nodes += c == '<' || c == '=';
    if (nodes > MaxNodes) {
        Error = "в части книги больше "_w + std::to_string(MaxNodes) + " элементов XML"_w;
        return false;
    }
    const pugi::xml_parse_result r =
        m_doc.load_buffer(Xml.data(), Xml.size(), kParse, pugi::encoding_utf8);
    if (!r) {
        Error = "испорчен XML части книги: "_w + r.description();
        return false;
    }
    for (pugi::xml_node n : m_doc.children())
        if (n.type() == pugi::node_doctype) {
            Error = "в части книги объявлен тип документа (DTD)"_w;
            return false;
        }
    const std::string name = Root().name();
    if (LocalName(name.c_str()) != RootName) {
        Error = "неожиданный корень части книги: "_w + name;
        return false;
    }
    const std::size_t colon = name.find(':');
    m_prefix = colon == std::string::npos ? "" : name.substr(0, colon + 1);
    // The offset is that of the root's name, just after its "<".
    const std::ptrdiff_t nameAt = Root().offset_debug();
    const std::size_t rootAt =
        nameAt > 0 && std::size_t(nameAt) <= Xml.size() ? Xml.rfind('<', std::size_t(nameAt)) : 0;
    m_lead = rootAt == std::string::npos ? "" : Xml.substr(0, rootAt);
    return true;
}

std::string XmlPart::Save() const
{
    return m_lead + PrintNodes(Root());
}

bool LoadElement(pugi::xml_document &Doc, std::string_view Xml, std::string &Error)
{
    const pugi::xml_parse_result r =
        Doc.load_buffer(Xml.data(), Xml.size(), kParse, pugi::encoding_utf8);
    if (!r || !Doc.document_element()) {
        Error = "испорчен XML части книги: "_w + r.description();
        return false;
    }
    return true;
}

std::string PrintNodes(pugi::xml_node First)
{
    StringWriter w;
    for (pugi::xml_node n = First; n; n = n.next_sibling())
        n.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return KeepCarriageReturns(w.Out);
}

std::string ResolvePartName(const std::string &FromPart, const std::string &Target)
{
    std::string path;
    if (!Target.empty() && Target[0] == '/')
        path = Target.substr(1);
    else {
        const std::size_t slash = FromPart.rfind('/');
        path = (slash == std::string::npos ? "" : FromPart.substr(0, slash + 1)) + Target;
    }
    std::vector<std::string> parts;
    std::stringstream ss(path);
    for (std::string seg; std::getline(ss, seg, '/');) {
        if (seg.empty() || seg == ".")
            continue;
        if (seg == "..") {
            if (parts.empty())
                return {};
            parts.pop_back();
        } else {
            parts.push_back(seg);
        }
    }
    std::string out;
    for (const auto &p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

} // namespace qdm
