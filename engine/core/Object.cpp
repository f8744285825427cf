#include "engine/core/Object.h"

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
