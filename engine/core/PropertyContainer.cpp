/*
 * Keeps the properties in the order they were added and reaches them by index or by a linear name
 * search that ignores case. SetProperty goes through that search, so a later duplicate is
 * reachable by index alone. Eval hands one time to the whole set.
 */
#include "engine/core/PropertyContainer.h"

#include <strings.h>

namespace OrvaneEngine {

CPropertyContainer::CPropertyContainer() = default;

CPropertyContainer::~CPropertyContainer()
{
    for (CProperty* property : m_Properties)
        delete property;
}

void CPropertyContainer::AddProperty(const char* name, int channels, const char* defaultValue,
                                     int type)
{
    m_Properties.Add(new CProperty(name, channels, defaultValue, type));
}

int CPropertyContainer::GetPropertyCount() const
{
    return m_Properties.GetCount();
}

CProperty* CPropertyContainer::GetProperty(int index) const
{
    return m_Properties.Get(index);
}

CProperty* CPropertyContainer::GetProperty(const char* name) const
{
    // strcasecmp needs two real strings, so a null name counts as not found.
    if (!name)
        return nullptr;
    for (CProperty* property : m_Properties) {
        if (strcasecmp(property->GetName(), name) == 0)
            return property;
    }
    return nullptr;
}

void CPropertyContainer::SetProperty(const char* name, const char* value)
{
    if (CProperty* property = GetProperty(name))
        property->SetParam(value);
}

void CPropertyContainer::Eval(float time)
{
    for (CProperty* property : m_Properties)
        property->Eval(time);
}

} // namespace OrvaneEngine
