/*
 * Counts references starting at 1, the creator's own, and deletes the object when Release brings
 * the count to 0.
 */
#include "engine/core/Base.h"

namespace OrvaneEngine {

CBase::CBase() : m_RefCount(1) {}

CBase::~CBase() = default;

int CBase::AddRef()
{
    return m_RefCount++;
}

void CBase::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

int CBase::GetRefCount()
{
    return m_RefCount;
}

} // namespace OrvaneEngine
