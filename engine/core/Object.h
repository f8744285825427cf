#pragma once
// Identity of scene objects and weak references to them.
//
// Every GameObject and Component registers in one slot table. A Ref<T> holds a slot index and a
// generation; it resolves to the object while it lives and to nothing from the moment the object
// is destroyed (destruction is deferred to the end of the frame, but reads see it missing at once).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;

namespace detail {
struct SlotEntry {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// The slot table's storage, for the inline resolve (kept up to date by Object.cpp).
inline SlotEntry* g_SlotData = nullptr;
inline uint32_t g_SlotCount = 0;
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    // Objects and components come and go by the dozen when tiles merge: their memory is kept in
    // free lists by size (per thread) and handed out again, instead of going back to malloc.
    static void* operator new(size_t i_Size);
    static void operator delete(void* i_Memory, size_t i_Size) noexcept;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True once destroy() was asked for; the object is deleted at the end of the frame.
    bool isDestroyed() const { return m_Destroyed; }
    uint32_t slot() const { return m_Slot; }
    uint32_t generation() const { return m_Generation; }

    // Resolves a slot and generation to a live (not destroyed) object, or nullptr.
    static Object* resolve(uint32_t i_Slot, uint32_t i_Generation) {
        if (i_Slot >= detail::g_SlotCount) return nullptr;
        const detail::SlotEntry& entry = detail::g_SlotData[i_Slot];
        if (entry.generation != i_Generation || entry.object == nullptr || entry.object->m_Destroyed) return nullptr;
        return entry.object;
    }

protected:
    friend class Scene;
    friend class GameObject;
    bool m_Destroyed = false;

private:
    uint32_t m_Slot = 0;
    uint32_t m_Generation = 0;
};

// Weak handle to a GameObject or Component (or anything derived from Object).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* i_Object) {
        if (i_Object) {
            const Object* o = i_Object;
            m_Slot = o->slot();
            m_Generation = o->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& i_Other) : Ref(static_cast<T*>(i_Other.get())) {}

    // The object, or nullptr when it was never set or has been destroyed.
    T* get() const {
        if (m_Generation == 0) return nullptr;
        return static_cast<T*>(Object::resolve(m_Slot, m_Generation));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return m_Slot == o.m_Slot && m_Generation == o.m_Generation; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { m_Slot = m_Generation = 0; }

private:
    uint32_t m_Slot = 0;
    uint32_t m_Generation = 0;
};

// True when the pointer is null or points at a destroyed object.
inline bool isMissing(const Object* i_Object) { return i_Object == nullptr || i_Object->isDestroyed(); }

}  // namespace engine
