#include "player/ScriptDocument.h"

#include "player/ProblemReport.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace OrvaneEngine {

namespace {

// TinyXML reads up to a terminating zero, which a loaded file does not have. In UTF-8 mode it
// also steps over a whole multi-byte sequence without looking for the zero, so a lead byte just
// before the end makes it read up to three bytes past the terminator: the copy ends with enough
// zeros for it to land on one.
constexpr std::size_t ZERO_PADDING = 8;

// TinyXML parses nested elements recursively, so tens of thousands of nested elements run it
// out of stack. Real scripts nest a handful of levels; past this depth the text is cut, so the
// document is used as far as it goes, as after any syntax error.
constexpr int MAX_NESTING = 1000;

// Where the nesting of tags first passes MAX_NESTING, or the end. Counts opening tags, closing
// tags and empty-element tags; comments, declarations and the rare '<' inside a comment are
// not told apart, which only matters far below the limit.
std::size_t NestingCut(const char* text, std::size_t size)
{
    int depth = 0;
    for (std::size_t i = 0; i + 1 < size; ++i) {
        if (text[i] == '<') {
            char next = text[i + 1];
            if (next == '/')
                --depth;
            else if (next != '!' && next != '?' && ++depth > MAX_NESTING)
                return i;
        } else if (text[i] == '/' && text[i + 1] == '>') {
            --depth;
        }
    }
    return size;
}

} // namespace

CScriptDocument::CScriptDocument(const char* text, DWORD size)
{
    std::vector<char> copy(static_cast<std::size_t>(size) + ZERO_PADDING, '\0');
    std::memcpy(copy.data(), text, size);
    copy[NestingCut(copy.data(), size)] = '\0';
    m_Document.Parse(copy.data());
}

const TiXmlElement* CScriptDocument::GetRoot() const
{
    return m_Document.FirstChildElement("OrvaneScript");
}

void CScriptDocument::ReportError() const
{
    if (!m_Document.Error())
        return;
    // TinyXML gives row 0 for errors it has no position for (an empty document, the text
    // ending inside an element).
    if (m_Document.ErrorRow() > 0)
        CProblemReport::AtColumn(m_Document.ErrorRow(), m_Document.ErrorCol(), "%s",
                                 m_Document.ErrorDesc());
    else
        CProblemReport::AtLine(0, "%s (position unknown)", m_Document.ErrorDesc());
}

const char* CScriptDocument::GetErrorText() const
{
    return m_Document.Error() ? m_Document.ErrorDesc() : nullptr;
}

const TiXmlElement* CScriptDocument::GetFirstElement() const
{
    return m_Document.FirstChildElement();
}

const TiXmlElement* CScriptDocument::FirstChildNamed(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent->FirstChildElement();
    while (child && strcasecmp(child->Value(), name) != 0)
        child = child->NextSiblingElement();
    return child;
}

const TiXmlElement* CScriptDocument::NextSiblingNamed(const TiXmlElement* element,
                                                      const char* name)
{
    const TiXmlElement* sibling = element->NextSiblingElement();
    while (sibling && strcasecmp(sibling->Value(), name) != 0)
        sibling = sibling->NextSiblingElement();
    return sibling;
}

const char* CScriptDocument::AttributeText(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

} // namespace OrvaneEngine
