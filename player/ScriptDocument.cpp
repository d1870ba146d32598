#include "player/ScriptDocument.h"

#include <cstdio>
#include <string>
#include <strings.h>

namespace OrvaneEngine {

CScriptDocument::CScriptDocument(const char* text, DWORD size)
{
    // TinyXML reads up to a terminating zero, which the loaded file does not have.
    const std::string copy(text, size);
    m_Document.Parse(copy.c_str());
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
        std::fprintf(stderr, "Orvane-Player: script: %s (row %d, column %d)\n",
                     m_Document.ErrorDesc(), m_Document.ErrorRow(), m_Document.ErrorCol());
    else
        std::fprintf(stderr, "Orvane-Player: script: %s (position unknown)\n",
                     m_Document.ErrorDesc());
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
