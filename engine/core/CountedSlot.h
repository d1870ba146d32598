#pragma once

#include <type_traits>

namespace OrvaneEngine {

// Points the slot at the object (null clears it), holding a reference on it and dropping the
// one on what it held. The new reference is taken first, so that setting the object the slot
// holds keeps it alive. For engine objects and Direct3D interfaces alike.
template <typename T>
void SetCountedSlot(T*& slot, std::type_identity_t<T>* object)
{
    if (object)
        object->AddRef();
    T* old = slot;
    slot = object;
    if (old)
        old->Release();
}

} // namespace OrvaneEngine
