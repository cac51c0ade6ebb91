#include "reports/XmlParts.h"

#include "core/Win1251.h"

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

} // namespace

std::string LocalName(const char *Name)
{
    const std::string n = Name;
    const std::size_t colon = n.find(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

bool XmlPart::Load(const std::string &Xml, const char *RootName, std::string &Error)
{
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
    StringWriter w;
    w.Out = m_lead;
    for (pugi::xml_node n = Root(); n; n = n.next_sibling())
        n.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(w.Out);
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
