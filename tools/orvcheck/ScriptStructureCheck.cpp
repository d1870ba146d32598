/*
 * Walks the script's element tree beside a table of rules and warns about elements and attributes
 * that no rule covers. Walk checks an element's attributes, then goes down into the children its
 * rule names; an unknown child gets one warning and its contents are passed over. The flag inSetup
 * travels down the recursion, because a property holds keyframes in an effect or resource but
 * nothing in a setupdesc. Element names are compared without regard to case, attribute names
 * exactly.
 */
#include "tools/orvcheck/ScriptStructureCheck.h"

#include "tools/orvcheck/Text.h"

#include <tinyxml.h>

#include <strings.h>
#include <vector>

namespace OrvaneCheck {

namespace {

// An element the player reads: the children it looks for and the attributes it reads.
struct SRule {
    const char* name;
    // Names fill the slots from the front and unused ones are null, so a null first slot means
    // there are none. The code relies on this when it tests slot 0 alone.
    const char* children[2];
    const char* attributes[4];
};

// The first row must stay the root's, since Check starts there. A name listed as a child needs a
// row of its own, because Walk uses the rule it finds without testing it. The property row lists
// no attributes: CheckPropertyAttributes handles those.
const SRule RULES[] = {
    {"OrvaneScript", {"setupdesc", "demo"}, {}},
    {"setupdesc", {"property", nullptr}, {}},
    {"demo", {"resource", "layer"}, {}},
    {"resource", {"property", nullptr}, {"method", "id"}},
    {"layer", {"effect", nullptr}, {"start", "end"}},
    {"effect", {"property", nullptr}, {"name", "start", "end"}},
    {"property", {"keyframe", nullptr}, {}},
    {"keyframe", {"key", nullptr}, {"channel", "pre", "post"}},
    {"key", {}, {"time", "method", "value", "tcb"}},
};

// Null matches nothing, not even null, so callers can pass the unused slots of a rule.
bool Same(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

const SRule* FindRule(const char* name)
{
    for (const SRule& rule : RULES) {
        if (Same(rule.name, name))
            return &rule;
    }
    return nullptr;
}

// "a", "a" and "b", "a", "b" and "c" for the names that are set.
template <std::size_t N>
std::string List(const char* const (&names)[N])
{
    std::vector<std::string> quoted;
    for (const char* name : names) {
        if (name)
            quoted.push_back(Quote(name));
    }
    // For "name", "start" and "end", index 1 gets ", " and index 2, the last, gets " and ". With
    // two names, index 1 is already the last.
    std::string list;
    for (std::size_t i = 0; i < quoted.size(); ++i)
        list += (i == 0 ? "" : i + 1 == quoted.size() ? " and " : ", ") + quoted[i];
    return list;
}

std::string Tag(const char* name)
{
    return std::string("<") + name + ">";
}

// A setup property is one setting: nothing inside it is read.
bool ReadsChildren(const SRule& rule, bool inSetup)
{
    return rule.children[0] && !(inSetup && Same(rule.name, "property"));
}

bool IsChild(const SRule& rule, const char* name, bool inSetup)
{
    if (!ReadsChildren(rule, inSetup))
        return false;
    for (const char* child : rule.children) {
        if (Same(child, name))
            return true;
    }
    return false;
}

void CheckAttributes(const TiXmlElement* element, const SRule& rule, CCheckReport& report)
{
    for (const TiXmlAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        // On a layer, "start" is exact and passes, "Start" sets folded and is told the right
        // spelling, and "begin" sets neither and gets the list of known names.
        const char* folded = nullptr;
        bool exact = false;
        for (const char* known : rule.attributes) {
            if (known && std::string(known) == attribute->Name())
                exact = true;
            else if (Same(known, attribute->Name()))
                folded = known;
        }
        if (exact)
            continue;
        const std::string what = Tag(element->Value()) + " attribute " +
                                 Quote(attribute->Name()) + " is not read";
        if (folded)
            report.Warning(element->Row(),
                           what + ": attribute names are exact, write " + Quote(folded));
        else if (!rule.attributes[0])
            report.Warning(element->Row(), what + ": the element has no attributes");
        else
            report.Warning(element->Row(), what + " (it reads " + List(rule.attributes) + ")");
    }
}

// Only the first attribute of a property element counts: its name is the property's.
void CheckPropertyAttributes(const TiXmlElement* element, CCheckReport& report)
{
    const TiXmlAttribute* first = element->FirstAttribute();
    if (!first) {
        report.Warning(element->Row(), "a property element without an attribute sets nothing");
        return;
    }
    // Three attributes give two warnings, one for each after the first.
    for (const TiXmlAttribute* extra = first->Next(); extra; extra = extra->Next())
        report.Warning(element->Row(), "only the first attribute of a property element counts: " +
                                           Quote(extra->Name()) + " is ignored");
}

void Walk(const TiXmlElement* element, const SRule& rule, bool inSetup, CCheckReport& report)
{
    if (Same(rule.name, "property"))
        CheckPropertyAttributes(element, report);
    else
        CheckAttributes(element, rule, report);

    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // Only a child the rule names is walked. IsChild guarantees that its name is in the table,
        // so FindRule cannot return null here. From a setupdesc downwards inSetup stays true.
        if (IsChild(rule, child->Value(), inSetup)) {
            Walk(child, *FindRule(child->Value()), inSetup || Same(child->Value(), "setupdesc"),
                 report);
            continue;
        }
        const std::string what = Tag(child->Value()) + " inside " + Tag(element->Value()) +
                                 " is not read";
        // Tells a wrong name from a wrong place: where other elements are read they are listed,
        // while a keyframe in a setup property hears that nothing inside is read.
        if (ReadsChildren(rule, inSetup))
            report.Warning(child->Row(), what + " (it holds " + List(rule.children) +
                                             " elements)");
        else
            report.Warning(child->Row(), what + ": nothing inside it is");
    }
}

} // namespace

void CScriptStructureCheck::Check(const TiXmlElement* root, CCheckReport& report)
{
    // The root's own name is not compared: the first rule is applied to it whatever it is called.
    // Without a root there is nothing to report.
    if (root)
        Walk(root, RULES[0], false, report);
}

} // namespace OrvaneCheck
