// Internal to the Direct3D 8 layer: COM-style reference counting for the objects the device
// hands out. An object has two counts: the public one (AddRef/Release, what the application
// sees) and an internal one held by the device for what is bound to it or captured in a state
// block. Binding does not change the public count; the object lives while either count is
// above 0. OnFinalPublicRelease runs when the public count reaches 0 (resources release their
// device reference there) and OnPublicRevived when it leaves 0 again (they take it back).
#pragma once

#include "platform/win32/win32.h"

namespace OrvaneD3d8 {

template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override
    {
        if (m_PublicRefs++ == 0)
            OnPublicRevived();
        return m_PublicRefs;
    }

    ULONG Release() override
    {
        if (m_PublicRefs == 0)
            return 0; // an unbalanced Release: keep the object rather than free it twice
        const ULONG count = --m_PublicRefs;
        if (count == 0) {
            // The extra internal reference keeps this object alive while the callback runs,
            // even if it releases the device, whose teardown drops the device's own hold.
            ++m_InternalRefs;
            OnFinalPublicRelease();
            RefCounted::ReleaseInternalRef();
        }
        return count;
    }

    virtual void AddInternalRef() { ++m_InternalRefs; }
    virtual void ReleaseInternalRef()
    {
        if (m_InternalRefs > 0 && --m_InternalRefs == 0)
            DestroyIfUnused();
    }

    ULONG PublicRefs() const { return m_PublicRefs; }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;
    virtual void OnFinalPublicRelease() {}
    // The public count went from 0 back to 1: an object the device kept alive (bound, or in a
    // state block) was handed out again by a Get call.
    virtual void OnPublicRevived() {}

private:
    void DestroyIfUnused()
    {
        if (m_PublicRefs == 0 && m_InternalRefs == 0)
            delete this;
    }

    ULONG m_PublicRefs = 1;
    ULONG m_InternalRefs = 0;
};

} // namespace OrvaneD3d8
