/*
 * Appends the queued test events to the caller's list, then empties the queue.
 */
#include "engine/platform/null/NullPlatform.h"

namespace engine {

void NullPlatform::pollEvents(std::vector<InputEvent>& o_Events) {
    o_Events.insert(o_Events.end(), m_Pending.begin(), m_Pending.end());
    m_Pending.clear();
}

}  // namespace engine
