// Root of the class hierarchy and its run-time class descriptors, so that
// templates can create documents, frames and views by class and callers can
// test a window's class (IsKindOf(RUNTIME_CLASS(CScheduleView))).
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    CObject* (*m_pfnCreateObject)();            // null when not default-constructible
    bool (*m_pfnIsInstance)(const CObject* p);  // p is of this class or derived from it

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

    template <class T>
    static const CRuntimeClass* Of()
    {
        static const CRuntimeClass rc{
            typeid(T).name(),
            []() -> CObject* {
                if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                    return new T;
                else
                    return nullptr;
            },
            [](const CObject* p) { return dynamic_cast<const T*>(p) != nullptr; }};
        return &rc;
    }
};

#define RUNTIME_CLASS(T) (CRuntimeClass::Of<T>())

class CObject {
public:
    virtual ~CObject() = default;
    bool IsKindOf(const CRuntimeClass* rc) const { return rc && rc->m_pfnIsInstance(this); }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
