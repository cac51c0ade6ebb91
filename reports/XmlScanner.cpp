/*
 * Walks UTF-8 XML text one piece per Next call without building a tree, checking well-formedness
 * as it goes. A stack of open element names checks that end tags match, that there is exactly one
 * root and that nesting stays within MaxDepth. After a StartTag or EmptyTag, Attribute reads
 * values from the tag just scanned, using the span between m_attributes and m_pos, so it must be
 * called before the next Next. A failure is sticky: every later Next returns Error, and the
 * message carries the byte offset where the failing piece began. XmlUnescaped separately decodes
 * the predefined and numeric character references in a raw text or value.
 */
#include "reports/XmlScanner.h"

#include "core/Win1251.h"

#include <cstring>

namespace qdm {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Bytes are checked one at a time: any byte from 0x80 upward is accepted, so each byte of a
// multibyte UTF-8 character passes as a name byte without being validated.
bool IsNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

// Digits, "-" and "." may follow the first byte of a name but never begin it.
bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The length test keeps compare inside S when Prefix would run past its end.
bool StartsWith(std::string_view S, std::size_t At, std::string_view Prefix)
{
    return S.size() - At >= Prefix.size() && S.compare(At, Prefix.size(), Prefix) == 0;
}

// Writes the code point as 1 to 4 bytes; for example 0x416 gives 0xD0 0x96. The caller keeps Code
// at most 0x10FFFF.
void AppendUtf8(std::string &Out, unsigned long Code)
{
    if (Code < 0x80) {
        Out += char(Code);
    } else if (Code < 0x800) {
        Out += char(0xC0 | (Code >> 6));
        Out += char(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += char(0xE0 | (Code >> 12));
        Out += char(0x80 | ((Code >> 6) & 0x3F));
        Out += char(0x80 | (Code & 0x3F));
    } else {
        Out += char(0xF0 | (Code >> 18));
        Out += char(0x80 | ((Code >> 12) & 0x3F));
        Out += char(0x80 | ((Code >> 6) & 0x3F));
        Out += char(0x80 | (Code & 0x3F));
    }
}

// The character a reference ("lt", "#65", "#x41") stands for; false for
// any other.
bool Referenced(std::string_view Ref, std::string &Out)
{
    static const std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto &[name, c] : kNamed)
        if (Ref == name) {
            Out += c;
            return true;
        }
    // Only a lowercase "x" marks hex: "#x41" gives 4*16+1=65, that is "A". A lone "#" or "#x" has
    // no digits and fails.
    if (Ref.size() < 2 || Ref[0] != '#')
        return false;
    const bool hex = Ref[1] == 'x';
    const std::string_view digits = Ref.substr(hex ? 2 : 1);
    if (digits.empty())
        return false;
    unsigned long code = 0;
    for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return false;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
        // The range is checked after each digit, so a long run of digits is refused before code
        // can overflow.
        if (code > 0x10FFFF)
            return false;
    }
    AppendUtf8(Out, code);
    return true;
}

} // namespace

XmlScanner::XmlScanner(std::string_view Xml, int MaxDepth) : m_xml(Xml), m_maxDepth(MaxDepth)
{
}

// The offset reported is m_begin, where the current piece started, not the exact byte where the
// fault was found.
XmlScanner::Piece XmlScanner::Fail(const std::string &Why)
{
    m_failed = true;
    m_error = Why + " (байт "_w + std::to_string(m_begin) + ")";
    return Piece::Error;
}

XmlScanner::Piece XmlScanner::Next()
{
    if (m_failed)
        return Piece::Error;
    m_begin = m_pos;
    // Before any tag is read, the depth is the number of open elements; Tag and EndOfTag then set
    // it for their own element.
    m_depth = static_cast<int>(m_open.size());
    // The end is clean only when every element is closed and a root was seen, so empty input fails
    // with no root.
    if (m_pos >= m_xml.size()) {
        if (!m_open.empty())
            return Fail("не закрыт элемент "_w + std::string(m_open.back()));
        if (!m_rootSeen)
            return Fail("нет корневого элемента"_w);
        return Piece::End;
    }
    // A UTF-8 byte order mark is recognised only at offset 0 and is returned as its own Other
    // piece.
    if (m_pos == 0 && StartsWith(m_xml, 0, "\xEF\xBB\xBF")) {
        m_pos = 3;
        return Piece::Other;
    }
    // A text run goes up to the next "<" or the end of the text. Outside the root only whitespace
    // may appear. The text is neither decoded nor checked for "&" here.
    if (m_xml[m_pos] != '<') {
        const void *lt = std::memchr(m_xml.data() + m_pos, '<', m_xml.size() - m_pos);
        const std::size_t end =
            lt ? static_cast<std::size_t>(static_cast<const char *>(lt) - m_xml.data())
               : m_xml.size();
        if (m_open.empty())
            for (std::size_t i = m_pos; i < end; ++i)
                if (!IsSpace(m_xml[i]))
                    return Fail("текст вне корневого элемента"_w);
        m_pos = end;
        return Piece::Other;
    }
    const char second = m_pos + 1 < m_xml.size() ? m_xml[m_pos + 1] : '\0';
    if (second == '/')
        return EndOfTag();
    if (second == '?')
        return Skip("?>", "не закрыта инструкция обработки"_w);
    // Anything after "<" other than "/", "?" or "!" is taken for a start tag, including the end of
    // the text, which then fails on an empty name.
    if (second != '!')
        return Tag();
    if (StartsWith(m_xml, m_pos, "<!--"))
        return Skip("-->", "не закрыт комментарий"_w);
    if (StartsWith(m_xml, m_pos, "<![CDATA[")) {
        // CDATA is allowed only inside an element, while comments and processing instructions may
        // stand anywhere.
        if (m_open.empty())
            return Fail("CDATA вне корневого элемента"_w);
        return Skip("]]>", "не закрыта секция CDATA"_w);
    }
    if (StartsWith(m_xml, m_pos, "<!DOCTYPE"))
        return Fail("в части книги объявлен тип документа (DTD)"_w);
    return Fail("неизвестная разметка <!"_w);
}

XmlScanner::Piece XmlScanner::Skip(std::string_view Close, const std::string &Unclosed)
{
    // The search starts past the two-byte opener, and the piece ends just after Close.
    const std::size_t end = m_xml.find(Close, m_pos + 2);
    if (end == std::string_view::npos)
        return Fail(Unclosed);
    m_pos = end + Close.size();
    return Piece::Other;
}

XmlScanner::Piece XmlScanner::Tag()
{
    auto readName = [this] {
        const std::size_t from = m_pos;
        if (m_pos < m_xml.size() && IsNameStart(m_xml[m_pos]))
            while (++m_pos < m_xml.size() && IsNameChar(m_xml[m_pos])) {
            }
        return m_xml.substr(from, m_pos - from);
    };
    ++m_pos;
    m_name = readName();
    if (m_name.empty())
        return Fail("неверное имя элемента"_w);
    // Once the root has closed, any further element at the top level fails.
    if (m_rootSeen && m_open.empty())
        return Fail("второй корневой элемент "_w + std::string(m_name));
    // The attributes start here; Attribute later rescans from this point up to m_pos.
    m_attributes = m_pos;
    for (;;) {
        const std::size_t spaceFrom = m_pos;
        while (m_pos < m_xml.size() && IsSpace(m_xml[m_pos]))
            ++m_pos;
        if (m_pos >= m_xml.size())
            return Fail("не закрыт тег "_w + std::string(m_name));
        const char c = m_xml[m_pos];
        if (c == '>' || c == '/') {
            if (c == '/' && (m_pos + 1 >= m_xml.size() || m_xml[m_pos + 1] != '>'))
                return Fail("неверный конец тега "_w + std::string(m_name));
            m_pos += c == '>' ? 1 : 2;
            m_rootSeen = true;
            // The depth counts the new element, so with MaxDepth 2 the input "<a><b><c/>" fails at
            // c, whose depth is 3. An empty tag is checked against the limit but never pushed onto
            // the stack.
            m_depth = static_cast<int>(m_open.size()) + 1;
            if (m_depth > m_maxDepth)
                return Fail("вложенность элементов глубже "_w + std::to_string(m_maxDepth));
            if (c == '/')
                return Piece::EmptyTag;
            m_open.push_back(m_name);
            return Piece::StartTag;
        }
        // An attribute must be separated by whitespace from the name or from the previous value,
        // so r="A1"t="s" fails.
        if (m_pos == spaceFrom)
            return Fail("нет пробела перед атрибутом в теге "_w + std::string(m_name));
        if (readName().empty())
            return Fail("неверное имя атрибута в теге "_w + std::string(m_name));
        while (m_pos < m_xml.size() && IsSpace(m_xml[m_pos]))
            ++m_pos;
        if (m_pos >= m_xml.size() || m_xml[m_pos] != '=')
            return Fail("нет знака = у атрибута в теге "_w + std::string(m_name));
        ++m_pos;
        while (m_pos < m_xml.size() && IsSpace(m_xml[m_pos]))
            ++m_pos;
        if (m_pos >= m_xml.size() || (m_xml[m_pos] != '"' && m_xml[m_pos] != '\''))
            return Fail("значение атрибута без кавычек в теге "_w + std::string(m_name));
        // A value runs to the next quote of the same kind, and a "<" inside it fails; "&" is left
        // for XmlUnescaped.
        const std::size_t close = m_xml.find(m_xml[m_pos], m_pos + 1);
        if (close == std::string_view::npos ||
            m_xml.substr(m_pos, close - m_pos).find('<') != std::string_view::npos)
            return Fail("не закрыто значение атрибута в теге "_w + std::string(m_name));
        m_pos = close + 1;
    }
}

XmlScanner::Piece XmlScanner::EndOfTag()
{
    m_pos += 2;
    const std::size_t from = m_pos;
    if (m_pos < m_xml.size() && IsNameStart(m_xml[m_pos]))
        while (++m_pos < m_xml.size() && IsNameChar(m_xml[m_pos])) {
        }
    m_name = m_xml.substr(from, m_pos - from);
    while (m_pos < m_xml.size() && IsSpace(m_xml[m_pos]))
        ++m_pos;
    if (m_pos >= m_xml.size() || m_xml[m_pos] != '>')
        return Fail("неверный конечный тег "_w + std::string(m_name));
    ++m_pos;
    // The name must equal the innermost open element byte for byte, including any prefix.
    if (m_open.empty() || m_open.back() != m_name)
        return Fail("конечный тег "_w + std::string(m_name) + " не к своему элементу"_w);
    // The depth is taken before the pop, so a start tag and its end tag report the same depth.
    m_depth = static_cast<int>(m_open.size());
    m_open.pop_back();
    return Piece::EndTag;
}

// The tag was already checked by Tag, so the scan here only follows its shape. Names are compared
// byte for byte with their prefix, so "id" does not match "r:id". The Value returned is raw, with
// references still escaped, and ValueAt receives its offset in the whole scanned text.
bool XmlScanner::Attribute(std::string_view Name, std::string_view &Value,
                           std::size_t *ValueAt) const
{
    // The tag was checked when it was read: only its shape is followed here.
    std::size_t i = m_attributes;
    for (;;) {
        while (i < m_pos && IsSpace(m_xml[i]))
            ++i;
        if (i >= m_pos || m_xml[i] == '>' || m_xml[i] == '/')
            return false;
        const std::size_t nameFrom = i;
        while (i < m_pos && IsNameChar(m_xml[i]))
            ++i;
        const std::string_view name = m_xml.substr(nameFrom, i - nameFrom);
        const std::size_t open = m_xml.find_first_of("\"'", i);
        const std::size_t close = m_xml.find(m_xml[open], open + 1);
        if (name == Name) {
            Value = m_xml.substr(open + 1, close - open - 1);
            if (ValueAt)
                *ValueAt = open + 1;
            return true;
        }
        i = close + 1;
    }
}

std::string XmlUnescaped(std::string_view Text)
{
    // Text without "&" is returned unchanged.
    if (Text.find('&') == std::string_view::npos)
        return std::string(Text);
    std::string out;
    out.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '&') {
            const std::size_t semi = Text.find(';', i + 1);
            // A reference is decoded only when a ";" follows within 10 bytes and Referenced knows
            // the name; otherwise the "&" is copied as it is. For example, "a&amp;b&#x41;&foo;"
            // gives "a&bA&foo;".
            if (semi != std::string_view::npos && semi - i <= 10 &&
                Referenced(Text.substr(i + 1, semi - i - 1), out)) {
                i = semi;
                continue;
            }
        }
        out += Text[i];
    }
    return out;
}

} // namespace qdm
