#include "engine/core/Object.h"

namespace engine {

namespace {
struct SlotEntry {
    Object* object = nullptr;
    uint32_t generation = 1;
};
std::vector<SlotEntry>& slots() {
    static std::vector<SlotEntry> s_Slots;
    return s_Slots;
}
std::vector<uint32_t>& freeSlots() {
    static std::vector<uint32_t> s_Free;
    return s_Free;
}
}  // namespace

Object::Object() {
    auto& table = slots();
    auto& free = freeSlots();
    if (!free.empty()) {
        m_Slot = free.back();
        free.pop_back();
    } else {
        m_Slot = static_cast<uint32_t>(table.size());
        table.push_back({});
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

Object* Object::resolve(uint32_t i_Slot, uint32_t i_Generation) {
    auto& table = slots();
    if (i_Slot >= table.size()) return nullptr;
    const auto& entry = table[i_Slot];
    if (entry.generation != i_Generation || entry.object == nullptr || entry.object->m_Destroyed) return nullptr;
    return entry.object;
}

}  // namespace engine
