// A forward reader of XML held in memory, for parts too large to parse
// into a tree: it cuts the text into pieces (tags, and the text, comments,
// CDATA sections and processing instructions between them), each with its
// byte range, and checks on the way what a well-formed document needs of
// them: one root element, end tags that match their start tags, names and
// attributes written as XML writes them. A document type declaration is
// refused (workbooks never carry one, and entity tricks ride on it), and so
// is nesting deeper than MaxDepth. It builds nothing: its memory is the
// same whatever the text holds. Entity references are not checked: a tree
// parser takes the pieces that are edited.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qdm {

class XmlScanner {
public:
    enum class Piece {
        StartTag, // <name ...>
        EmptyTag, // <name .../>
        EndTag,   // </name>
        Other,    // text, a comment, a CDATA section, a processing instruction
        End,      // the document ended well-formed
        Error,    // see Error()
    };

    XmlScanner(std::string_view Xml, int MaxDepth);

    Piece Next();

    // The current piece's bytes: [Begin(), End()).
    std::size_t Begin() const { return m_begin; }
    std::size_t End() const { return m_pos; }
    // The name of the current tag.
    std::string_view Name() const { return m_name; }
    // The level of the current tag's element (the root is 1); for other
    // pieces the number of elements open around them.
    int Depth() const { return m_depth; }

    // The value of the current tag's attribute Name as written (entities
    // not replaced), and where it begins; false when the tag has none.
    bool Attribute(std::string_view Name, std::string_view &Value,
                   std::size_t *ValueAt = nullptr) const;

    // Why the text is no well-formed document (Windows-1251), with the
    // byte offset.
    const std::string &Error() const { return m_error; }

private:
    Piece Fail(const std::string &Why);
    Piece Tag();
    Piece EndOfTag();
    Piece Skip(std::string_view Close, const std::string &Unclosed);

    std::string_view m_xml;
    int m_maxDepth;
    std::size_t m_pos = 0;
    std::size_t m_begin = 0;
    std::size_t m_attributes = 0; // where the current tag's attributes begin
    std::string_view m_name;
    int m_depth = 0;
    bool m_rootSeen = false;
    bool m_failed = false;
    std::vector<std::string_view> m_open;
    std::string m_error;
};

// Text or an attribute value with the five predefined entities and
// character references replaced; other references stay as they stand.
std::string XmlUnescaped(std::string_view Text);

} // namespace qdm
