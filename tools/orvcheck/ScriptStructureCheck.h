#pragma once

#include "tools/orvcheck/CheckReport.h"

class TiXmlElement;

namespace OrvaneCheck {

// What of the script the player never reads: elements where the player looks for others
// ("<keyfame>" in a property), attributes it does not know ("Start": attribute names are
// exact), property elements with no attribute or more than one.
class CScriptStructureCheck {
public:
    static void Check(const TiXmlElement* root, CCheckReport& report);
};

} // namespace OrvaneCheck
