#pragma once

#include "platform/win32/win32.h"

#include <tinyxml.h>

namespace OrvaneEngine {

// A script parsed with TinyXML, for the configuration and the timeline readers (internal to
// the player library). The text need not end with a zero: the first size bytes are parsed. A
// script with a syntax error is used as far as TinyXML built it.
class CScriptDocument {
public:
    CScriptDocument(const char* text, DWORD size);

    CScriptDocument(const CScriptDocument&) = delete;
    CScriptDocument& operator=(const CScriptDocument&) = delete;

    // The document's element named exactly "OrvaneScript", or null.
    const TiXmlElement* GetRoot() const;
    // The document's first element whatever its name, or null.
    const TiXmlElement* GetFirstElement() const;

    // Writes TinyXML's error text with its row and column to standard error as a problem of
    // the script (CProblemReport); nothing when the script parsed cleanly.
    void ReportError() const;
    // TinyXML's error text, null when the script parsed cleanly; its row and column count
    // from 1, 0 where TinyXML knows no position.
    const char* GetErrorText() const;
    int GetErrorRow() const { return m_Document.ErrorRow(); }
    int GetErrorColumn() const { return m_Document.ErrorCol(); }

    // Child elements whose names equal name ignoring letter case, in document order.
    static const TiXmlElement* FirstChildNamed(const TiXmlElement* parent, const char* name);
    static const TiXmlElement* NextSiblingNamed(const TiXmlElement* element, const char* name);
    // The attribute's value, or "" when the element has no such attribute (names exact).
    static const char* AttributeText(const TiXmlElement* element, const char* name);

private:
    TiXmlDocument m_Document;
};

} // namespace OrvaneEngine
