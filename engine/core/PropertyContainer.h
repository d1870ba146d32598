#pragma once

#include "engine/core/FastArray.h"
#include "engine/core/Property.h"

namespace OrvaneEngine {

// The ordered set of properties of an effect or a resource manager. It owns its properties.
// Names are compared ignoring letter case; a name declared twice is found in its first instance.
class CPropertyContainer {
public:
    CPropertyContainer();
    virtual ~CPropertyContainer();  // destroys every property

    CPropertyContainer(const CPropertyContainer&) = delete;
    CPropertyContainer& operator=(const CPropertyContainer&) = delete;

    // Appends a new CProperty(name, channels, defaultValue, type); duplicates are not checked.
    void AddProperty(const char* name, int channels, const char* defaultValue, int type);

    int GetPropertyCount() const;
    CProperty* GetProperty(int index) const;         // borrowed; null when out of range
    CProperty* GetProperty(const char* name) const;  // borrowed; null when not found

    // SetParam on the property of that name; an unknown name does nothing.
    void SetProperty(const char* name, const char* value);

    // Eval on every property, in the order they were added.
    void Eval(float time);

private:
    // Grows by 10 slots when full.
    TFastArray<CProperty, 10> m_Properties;
};

} // namespace OrvaneEngine
