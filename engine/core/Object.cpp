#include "engine/core/Object.h"

#include <cstdlib>
#include <new>

namespace engine {

namespace {
using detail::SlotEntry;
// Kept for the whole run: objects of a scene that goes at exit still give their slots back.
std::vector<SlotEntry>& slots() {
    static auto* s_Slots = new std::vector<SlotEntry>();
    return *s_Slots;
}
std::vector<uint32_t>& freeSlots() {
    static auto* s_Free = new std::vector<uint32_t>();
    return *s_Free;
}
}  // namespace

// ------------------------------------------------------------------------------ object memory

#if defined(__SANITIZE_ADDRESS__)
#define MERGE_OBJECT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MERGE_OBJECT_POOL 0
#endif
#endif
#ifndef MERGE_OBJECT_POOL
#define MERGE_OBJECT_POOL 1
#endif

namespace {
#if MERGE_OBJECT_POOL
// Sizes in steps of 16 bytes up to 1 KiB; larger objects go straight to malloc. Each list keeps
// at most k_MaxKept blocks, so what a burst frees beyond that is given back.
constexpr size_t k_Step = 16;
constexpr size_t k_Classes = 64;
constexpr size_t k_MaxKept = 4096;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, never destroyed: objects of a scene that goes at exit still give their memory
// back after the thread's destructors have run.
struct ObjectPool {
    FreeBlock* heads[k_Classes];
    uint32_t counts[k_Classes];
};
thread_local ObjectPool t_Pool{};

ObjectPool& pool() { return t_Pool; }

size_t classOf(size_t i_Size) { return (i_Size + k_Step - 1) / k_Step - 1; }
#endif
}  // namespace

void* Object::operator new(size_t i_Size) {
#if MERGE_OBJECT_POOL
    const size_t c = classOf(i_Size);
    if (c < k_Classes) {
        ObjectPool& p = pool();
        if (FreeBlock* block = p.heads[c]) {
            p.heads[c] = block->next;
            --p.counts[c];
            return block;
        }
        if (void* fresh = std::malloc((c + 1) * k_Step)) return fresh;
        throw std::bad_alloc();
    }
#endif
    if (void* memory = std::malloc(i_Size)) return memory;
    throw std::bad_alloc();
}

void Object::operator delete(void* i_Memory, [[maybe_unused]] size_t i_Size) noexcept {
    if (!i_Memory) return;
#if MERGE_OBJECT_POOL
    const size_t c = classOf(i_Size);
    if (c < k_Classes) {
        ObjectPool& p = pool();
        if (p.counts[c] < k_MaxKept) {
            auto* block = static_cast<FreeBlock*>(i_Memory);
            block->next = p.heads[c];
            p.heads[c] = block;
            ++p.counts[c];
            return;
        }
    }
#endif
    std::free(i_Memory);
}

// ------------------------------------------------------------------------------- object slots

Object::Object() {
    auto& table = slots();
    auto& free = freeSlots();
    if (!free.empty()) {
        m_Slot = free.back();
        free.pop_back();
    } else {
        m_Slot = static_cast<uint32_t>(table.size());
        table.push_back({});
        detail::g_SlotData = table.data();
        detail::g_SlotCount = static_cast<uint32_t>(table.size());
    }
    table[m_Slot].object = this;
    m_Generation = table[m_Slot].generation;
}

Object::~Object() {
    auto& entry = slots()[m_Slot];
    entry.object = nullptr;
    if (++entry.generation == 0) entry.generation = 1;
    freeSlots().push_back(m_Slot);
}


}  // namespace engine
