#pragma once

namespace OrvaneEngine {

// Root of every reference-counted engine object. The object destroys itself through its own
// virtual destructor, so memory returns to the module that allocated it.
class CBase {
public:
    int AddRef();
    void Release();
    int GetRefCount();

protected:
    CBase();
    virtual ~CBase();

private:
    int m_RefCount;
};

} // namespace OrvaneEngine
