/*
 * Owns the game objects and their components and runs them frame by frame. A new component is
 * awoken at once, or at endLoad while loading, and waits in a pending list until the next frame
 * merges it into lists sorted by priority and then by order of attachment. Activity changes go
 * through refreshActivity, which calls the handlers and lets syncLists match list membership to
 * the flags. Destroying marks a subtree immediately, while flushDestroyed runs the last handlers
 * and frees the memory at the end of the frame. Routines run between update and lateUpdate.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
Scene* s_Current = nullptr;
}

// ---------------------------------------------------------------------------------- GameObject

// Per class a component was made as: the answers to "is it a T" by query id. addComponent keeps
// its class's record in a static of its own, so the table is searched once per class.
std::vector<int8_t>* GameObject::typeAnswersOf(const std::type_info& i_Type) {
    // Kept for the whole run: components may still ask while the last scene goes at exit.
    static auto* s_Answers = new std::unordered_map<std::type_index, std::unique_ptr<std::vector<int8_t>>>();
    // The vector sits behind a pointer, so the address components keep stays valid as the map
    // grows.
    auto& slot = (*s_Answers)[std::type_index(i_Type)];
    if (!slot) slot = std::make_unique<std::vector<int8_t>>();
    return slot.get();
}

namespace {
// A copy of a short list kept on the stack: the lists a hierarchy walk copies (an object's
// components, its children) hold a handful of entries, and the walk runs for every object made
// or switched, so it must not allocate for each.
template <class T, size_t N = 16>
class ScratchCopy {
public:
    template <class Range, class Get>
    ScratchCopy(const Range& i_Range, Get i_Get) {
        m_Size = i_Range.size();
        // With the default N, 16 entries stay inline and a 17th moves the whole list to the heap,
        // reserved up front for a single allocation.
        if (m_Size > N) {
            m_Heap.reserve(m_Size);
            for (auto& e : i_Range) m_Heap.push_back(i_Get(e));
            m_Data = m_Heap.data();
        } else {
            size_t i = 0;
            for (auto& e : i_Range) m_Inline[i++] = i_Get(e);
            m_Data = m_Inline;
        }
    }
    // m_Data may point into this object's own m_Inline, so a copy would refer to the storage of
    // its source.
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;
    T* begin() const { return m_Data; }
    T* end() const { return m_Data + m_Size; }

private:
    // Not initialised: for pointers only the first m_Size slots hold values, and none do when the
    // heap is used.
    T m_Inline[N];
    std::vector<T> m_Heap;
    T* m_Data = nullptr;
    size_t m_Size = 0;
};
}  // namespace

size_t ComponentTypeQueries::next() {
    static size_t s_Next = 0;
    return s_Next++;
}

// Only builds the object; Scene::createObject enters it in the owning list and in the tree.
GameObject::GameObject(Scene& i_Scene, std::string i_Name) : name(std::move(i_Name)), m_Scene(i_Scene), m_Transform(*this) {}

GameObject::~GameObject() = default;

// Answers from a cache that holds while s_HierarchyVersion is unchanged. The counter is shared by
// all objects, so one change anywhere makes each of them walk its parents again on the next query.
// Code that alters m_ActiveSelf, m_Parent or an object's m_Destroyed must raise it, or stale
// answers remain.
bool GameObject::activeInHierarchy() const {
    if (m_ActiveVersion == s_HierarchyVersion) return m_ActiveInHierarchy;
    bool active = true;
    for (const GameObject* g = this; g && active; g = g->m_Parent)
        if (!g->m_ActiveSelf || g->m_Destroyed) active = false;
    m_ActiveInHierarchy = active;
    m_ActiveVersion = s_HierarchyVersion;
    return active;
}

void GameObject::setActive(bool i_Active) {
    if (m_ActiveSelf == i_Active) return;
    m_ActiveSelf = i_Active;
    // Raised before refreshActivity, which reads activeInHierarchy and would otherwise get the
    // cached old answer.
    ++s_HierarchyVersion;
    m_Scene.refreshActivity(this);
}

void GameObject::detachFromParent() {
    // Chosen while m_Parent is still set. Afterwards the object is in no child or root list, so
    // the caller must either insert it somewhere or queue it for deletion.
    auto& list = m_Parent ? m_Parent->m_Transform.m_Children : m_Scene.m_Roots;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
    ++m_Scene.m_TreeVersion;
    m_Parent = nullptr;
    ++GameObject::s_HierarchyVersion;
    m_Transform.moved();
}

void GameObject::setParent(GameObject* i_Parent, bool i_WorldPositionStays) {
    if (i_Parent == m_Parent) return;
    // Walks from the new parent up to its root; meeting this object would mean a cycle, which
    // would make the recursive and upward walks endless. A null parent skips the loop and makes
    // the object a root.
    for (GameObject* g = i_Parent; g; g = g->m_Parent)
        if (g == this) {
            Log::error("setParent refused: '" + name + "' cannot become a child of its own subtree");
            return;
        }
    // Read before detaching, because world values depend on the old parent chain.
    const Vec3 worldPos = m_Transform.position();
    const float worldRot = m_Transform.rotation();
    const Vec3 worldScale = m_Transform.lossyScale();
    detachFromParent();
    m_Parent = i_Parent;
    ++s_HierarchyVersion;
    (i_Parent ? i_Parent->m_Transform.m_Children : m_Scene.m_Roots).push_back(this);
    ++m_Scene.m_TreeVersion;
    m_Transform.moved();
    if (i_WorldPositionStays) {
        m_Transform.setPosition(worldPos);
        m_Transform.setRotation(worldRot);
        const Vec3 ps = i_Parent ? i_Parent->m_Transform.lossyScale() : Vec3::one();
        // Local scale is world scale over parent scale: 2 under a parent of 4 becomes 0.5. A
        // parent scale near zero cannot be divided by, so the world value is then kept as the
        // local one.
        auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
        m_Transform.setLocalScale(Vec3{div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // The new ancestors may be inactive where the old were active, or the reverse, so handlers and
    // lists have to follow.
    if (!m_Destroyed) m_Scene.refreshActivity(this);
}

void GameObject::attach(std::unique_ptr<Component> i_Component, const std::type_info& i_Type, std::vector<int8_t>* i_TypeAnswers) {
    Component* c = i_Component.get();
    // The back pointer, type data and ownership are all in place before onAttached, which may call
    // awake right away.
    c->m_GameObject = this;
    c->m_ExactType = &i_Type;
    c->m_TypeAnswers = i_TypeAnswers ? i_TypeAnswers : typeAnswersOf(i_Type);
    m_Components.push_back(std::move(i_Component));
    m_Scene.onAttached(c);
}

GameObject* GameObject::find(const std::string& i_Name) {
    // Tests itself before its children, depth first, so an ancestor wins over a descendant of the
    // same name.
    if (name == i_Name && !m_Destroyed) return this;
    for (GameObject* c : m_Transform.children())
        if (auto* f = c->find(i_Name)) return f;
    return nullptr;
}

// ----------------------------------------------------------------------------------- Component

Component::~Component() = default;

void Component::setEnabled(bool i_Enabled) {
    if (m_Enabled == i_Enabled) return;
    m_Enabled = i_Enabled;
    // Before attachment only the flag is stored. Afterwards the whole object is refreshed;
    // components whose state has not changed get no onEnable or onDisable from it.
    if (m_GameObject && !isDestroyed()) m_GameObject->scene().refreshActivity(m_GameObject);
}

RoutineHandle Component::startRoutine(Routine i_Routine) { return scene().startRoutine(std::move(i_Routine), this); }

void Component::stopRoutine(RoutineHandle& io_Handle) {
    if (io_Handle) scene().stopRoutine(io_Handle);
    // Cleared even if the routine had already ended, so the caller's handle reads as empty
    // afterwards.
    io_Handle = {};
}

void Component::stopAllRoutines() { scene().stopRoutinesOf(this); }

bool Component::isRoutineRunning(RoutineHandle i_Handle) const { return scene().isRoutineRunning(i_Handle); }

// --------------------------------------------------------------------------------------- Scene

Scene::Scene() {
    // Scenes nest: the newest is current, and its destructor hands the role back to the one
    // remembered here.
    m_PreviousCurrent = s_Current;
    s_Current = this;
}

Scene::~Scene() {
    for (auto& t : m_Tasks)
        if (t->handle) Routine::destroyChain(std::exchange(t->handle, {}));
    m_Tasks.clear();
    // Copied because destroy removes each object from m_Roots while the loop runs.
    auto roots = m_Roots;
    for (GameObject* r : roots) destroy(r);
    flushDestroyed();
    // A second pass, for routines that onDisable or onDestroy handlers started during the flush.
    for (auto& t : m_Tasks)
        if (t->handle) Routine::destroyChain(std::exchange(t->handle, {}));
    m_Tasks.clear();
    m_Objects.clear();
    // Services go after the objects, whose last handlers may still use them, and owned ones are
    // released in reverse order of their list.
    m_Services.clear();
    while (!m_OwnedServices.empty()) m_OwnedServices.pop_back();
    if (s_Current == this) s_Current = m_PreviousCurrent;
}

// Requires a living scene; hasCurrent tells whether there is one.
Scene& Scene::current() { return *s_Current; }
bool Scene::hasCurrent() { return s_Current != nullptr; }

GameObject* Scene::createObject(const std::string& i_Name, GameObject* i_Parent) {
    auto owned = std::make_unique<GameObject>(*this, i_Name);
    GameObject* g = owned.get();
    // The object's place in m_Objects, taken before the push, lets flushDestroyed remove it
    // without a search. A null or destroyed parent makes the new object a root.
    g->m_ObjectIndex = m_Objects.size();
    ++m_StructureVersion;
    ++m_TreeVersion;
    m_Objects.push_back(std::move(owned));
    if (i_Parent && !i_Parent->isDestroyed()) {
        g->m_Parent = i_Parent;
        ++GameObject::s_HierarchyVersion;
        i_Parent->m_Transform.m_Children.push_back(g);
    } else {
        m_Roots.push_back(g);
    }
    return g;
}

void Scene::beginLoad() { m_Loading = true; }

void Scene::endLoad() {
    // Reset first, so components attached by the awake handlers below are activated at once
    // instead of joining a queue.
    m_Loading = false;
    auto queue = std::move(m_LoadQueue);
    m_LoadQueue.clear();
    // Lower priorities awake first and equal ones keep their order of attachment: 0, -10, 0 runs
    // as -10 and then the two zeros as queued.
    std::stable_sort(queue.begin(), queue.end(),
                     [](Component* a, Component* b) { return a->startupPriority() < b->startupPriority(); });
    for (Component* c : queue) {
        // Components on inactive objects are passed over here; refreshActivity awakes them when
        // their object becomes active.
        if (c->isDestroyed() || !c->m_GameObject->activeInHierarchy()) continue;
        activate(c);
    }
}

void Scene::onAttached(Component* i_Component) {
    ++m_StructureVersion;
    // Rising and unique, it breaks ties between equal priorities and identifies an entry in the
    // sorted lists.
    i_Component->m_Sequence = m_NextSequence++;
    // Remembered so that flushDestroyed can blank the slot directly if the component goes before
    // it is merged.
    i_Component->m_PendingIndex = static_cast<uint32_t>(m_PendingComponents.size());
    m_PendingComponents.push_back(i_Component);
    if (m_Loading) {
        i_Component->m_LoadIndex = static_cast<uint32_t>(m_LoadQueue.size());
        m_LoadQueue.push_back(i_Component);
        return;
    }
    if (i_Component->m_GameObject->activeInHierarchy()) activate(i_Component);
}

void Scene::activate(Component* c) {
    if (!c->m_Awoken) {
        // Set before the call, so a handler that leads back here, for example through setEnabled,
        // does not run awake twice. A disabled component is awoken too; only onEnable waits for it
        // to be enabled.
        c->m_Awoken = true;
        c->awake();
    }
    // Tested after awake, which may itself have disabled the component or its object.
    if (!c->m_EnabledCalled && c->isActiveAndEnabled()) {
        c->m_EnabledCalled = true;
        c->onEnable();
    }
}

void Scene::refreshActivity(GameObject* i_Object) {
    ++m_StructureVersion;
    const bool active = i_Object->activeInHierarchy();
    // Work on a copy: a handler may add components or children.
    const ScratchCopy<Component*> comps(i_Object->m_Components, [](const std::unique_ptr<Component>& c) { return c.get(); });
    for (Component* c : comps) {
        if (c->isDestroyed()) continue;
        // Not awoken yet, so endLoad will handle it in priority order.
        if (m_Loading && !c->m_Awoken) continue;
        if (active) {
            activate(c);
        } else {
            // Only an inactive object stops routines; disabling a component alone leaves its
            // routines running.
            stopRoutinesOf(c);
        }
        // Pairs onDisable with an earlier onEnable, and clears the flag first so that a nested
        // refresh does not repeat it.
        if (c->m_EnabledCalled && !c->isActiveAndEnabled()) {
            c->m_EnabledCalled = false;
            c->onDisable();
            c->m_Connections.clear();
        }
    }
    // Done after all handlers, so the lists reflect whatever state these left behind.
    for (Component* c : comps) syncLists(c);
    const ScratchCopy<GameObject*> children(i_Object->m_Transform.m_Children, [](GameObject* c) { return c; });
    // A child switched off itself is inactive whatever its ancestors do, so its subtree needs no
    // visit.
    for (GameObject* child : children)
        if (!child->isDestroyed() && child->m_ActiveSelf) refreshActivity(child);
}

// Flags the whole subtree at once, so references resolve to nothing and activeInHierarchy turns
// false, while the memory stays until flushDestroyed.
void Scene::markDestroyed(GameObject* i_Object) {
    i_Object->m_Destroyed = true;
    ++GameObject::s_HierarchyVersion;
    for (auto& c : i_Object->m_Components) {
        c->m_Destroyed = true;
        stopRoutinesOf(c.get());
        syncLists(c.get());
    }
    for (GameObject* child : i_Object->m_Transform.m_Children) markDestroyed(child);
}

void Scene::destroy(GameObject* i_Object) {
    if (!i_Object || i_Object->isDestroyed()) return;
    ++m_StructureVersion;
    markDestroyed(i_Object);
    // Only the top is detached; its descendants stay linked so that flushDestroyed can collect
    // them. A child destroyed earlier has already been detached, so it is not collected twice.
    i_Object->detachFromParent();
    m_DestroyQueue.push_back(i_Object);
}

void Scene::destroy(Component* i_Component) {
    if (!i_Component || i_Component->isDestroyed()) return;
    ++m_StructureVersion;
    i_Component->m_Destroyed = true;
    stopRoutinesOf(i_Component);
    syncLists(i_Component);
    m_ComponentDestroyQueue.push_back(i_Component);
}

namespace {
void collectSubtree(GameObject* g, std::vector<GameObject*>& out) {
    // Parents come before their children, an order flushDestroyed reverses when it deletes.
    out.push_back(g);
    for (GameObject* c : g->transform().children()) collectSubtree(c, out);
}
}  // namespace

void Scene::flushDestroyed() {
    auto forget = [this](Component* c) {
        if (c->m_Merged) m_Components.remove(c);
        if (c->m_InStart) m_StartList.remove(c);
        if (c->m_InUpdate) m_UpdateList.remove(c);
        if (c->m_InLate) m_LateList.remove(c);
        c->m_InStart = c->m_InUpdate = c->m_InLate = false;
        // The index may be stale, since the vector is emptied and refilled over time; the slot is
        // blanked only if it still holds this component.
        if (c->m_PendingIndex < m_PendingComponents.size() && m_PendingComponents[c->m_PendingIndex] == c)
            m_PendingComponents[c->m_PendingIndex] = nullptr;
        if (c->m_LoadIndex < m_LoadQueue.size() && m_LoadQueue[c->m_LoadIndex] == c) m_LoadQueue[c->m_LoadIndex] = nullptr;
    };
    auto finish = [](Component* c) {
        // Closing handlers mirror the opening ones: onDisable only after onEnable, and onDestroy
        // only after awake.
        if (c->m_EnabledCalled) {
            c->m_EnabledCalled = false;
            c->onDisable();
        }
        c->m_Connections.clear();
        if (c->m_Awoken) c->onDestroy();
    };
    if (!m_DestroyQueue.empty() || !m_ComponentDestroyQueue.empty()) ++m_StructureVersion;
    // Handlers may destroy further objects or components. The queues are moved out for each round,
    // so these additions land in fresh queues and the loop repeats until both are empty.
    while (!m_DestroyQueue.empty() || !m_ComponentDestroyQueue.empty()) {
        auto comps = std::move(m_ComponentDestroyQueue);
        m_ComponentDestroyQueue.clear();
        for (Component* c : comps) {
            finish(c);
            forget(c);
            auto& list = c->m_GameObject->m_Components;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            // Erasing the owning pointer deletes the component, so finish and forget must come
            // before.
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::move(m_DestroyQueue);
        m_DestroyQueue.clear();
        std::vector<GameObject*> subtree;
        for (GameObject* root : objects) {
            subtree.clear();
            collectSubtree(root, subtree);
            // Every handler in the subtree runs before anything in it is deleted, so onDestroy can
            // still reach parents, children and sibling components.
            for (GameObject* g : subtree)
                for (auto& c : g->m_Components) finish(c.get());
            for (GameObject* g : subtree)
                for (auto& c : g->m_Components) forget(c.get());
            for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
                const size_t index = (*it)->m_ObjectIndex;
                if (index >= m_Objects.size() || m_Objects[index].get() != *it) continue;
                // Fills the gap with the last object instead of shifting: removing index 1 of 5
                // moves the object at 4 to 1 and corrects its stored index. m_Objects therefore
                // does not keep creation order.
                if (index + 1 != m_Objects.size()) {
                    std::swap(m_Objects[index], m_Objects.back());
                    m_Objects[index]->m_ObjectIndex = index;
                }
                m_Objects.pop_back();
            }
        }
    }
}

// ------------------------------------------------------------------------------ Component lists

size_t Scene::ComponentList::find(const Component* i_Component) const {
    // Binary search by priority, then sequence, giving the entry's place or where it would go. It
    // uses the priority stored at merging, so a component stays findable even if startupPriority
    // later returns something else.
    const int priority = i_Component->m_Priority;
    const uint64_t sequence = i_Component->m_Sequence;
    auto it = std::partition_point(entries.begin(), entries.end(), [&](const ListEntry& e) {
        return e.priority < priority || (e.priority == priority && e.sequence < sequence);
    });
    return static_cast<size_t>(it - entries.begin());
}

void Scene::ComponentList::insert(Component* i_Component) {
    const size_t at = find(i_Component);
    if (at < entries.size() && entries[at].sequence == i_Component->m_Sequence) {
        // Its old place, left as a hole.
        if (!entries[at].component) --holes;
        entries[at].component = i_Component;
        return;
    }
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), ListEntry{i_Component->m_Priority, i_Component->m_Sequence, i_Component});
    // Inserting at or before the running position shifts the current entry right. With cursor 3
    // and an insert at 1, that entry is now at 4, so the cursor follows; otherwise it would run
    // twice. An entry inserted behind the cursor waits for the next pass, while one ahead still
    // runs in this one.
    if (cursor != k_NotRunning && at <= cursor) ++cursor;
}

void Scene::ComponentList::remove(Component* i_Component) {
    const size_t at = find(i_Component);
    if (at < entries.size() && entries[at].component == i_Component) {
        // Leaves a hole instead of erasing, so indexes hold while runList is under way; the key
        // stays and keeps the order searchable.
        entries[at].component = nullptr;
        ++holes;
    }
}

// io_Added must be sorted by priority and sequence. Entries are moved without adjusting cursor, so
// this must not run during a pass over the same list.
void Scene::ComponentList::mergeSorted(std::vector<ListEntry>& io_Added) {
    if (io_Added.empty()) return;
    if (holes > 0) {
        std::erase_if(entries, [](const ListEntry& e) { return e.component == nullptr; });
        holes = 0;
    }
    // From the back, in place: new components mostly belong near the end, so only the few
    // entries after them move.
    auto after = [](const ListEntry& a, const ListEntry& b) {
        return a.priority > b.priority || (a.priority == b.priority && a.sequence > b.sequence);
    };
    size_t old = entries.size();
    size_t added = io_Added.size();
    entries.resize(old + added);
    size_t write = old + added;
    // Merging old priorities 0, 0, 5 with new 0, 7 writes 7, then 5, then the new 0 after the old
    // zeros. Once the new entries are used up, the remaining old ones are already in place.
    while (added > 0) {
        if (old > 0 && after(entries[old - 1], io_Added[added - 1]))
            entries[--write] = entries[--old];
        else
            entries[--write] = io_Added[--added];
    }
}

void Scene::ComponentList::compact() {
    // Waits until holes make up at least a quarter of the list, so the cost is spread: of 100
    // entries, 24 holes stay and 25 are cleared. During a pass it would upset the cursor.
    if (cursor != k_NotRunning || holes == 0 || holes * 4 < entries.size()) return;
    std::erase_if(entries, [](const ListEntry& e) { return e.component == nullptr; });
    holes = 0;
}

void Scene::syncLists(Component* c) {
    // A component not yet merged belongs to no list. After merging it sits in the start list until
    // started, then moves to the update and late lists, except where m_NoUpdate or m_NoLateUpdate
    // keeps it out. Any change to these flags needs another call.
    const bool live = c->m_Merged && !c->isDestroyed() && c->isActiveAndEnabled();
    const bool wantStart = live && !c->m_Started;
    const bool wantUpdate = live && c->m_Started && !c->m_NoUpdate;
    const bool wantLate = live && c->m_Started && !c->m_NoLateUpdate;
    auto sync = [c](ComponentList& io_List, bool& io_In, bool i_Want) {
        // The flag records membership, so an unchanged state costs no search.
        if (io_In == i_Want) return;
        io_In = i_Want;
        if (i_Want)
            io_List.insert(c);
        else
            io_List.remove(c);
    };
    sync(m_StartList, c->m_InStart, wantStart);
    sync(m_UpdateList, c->m_InUpdate, wantUpdate);
    sync(m_LateList, c->m_InLate, wantLate);
}

void Scene::mergePending() {
    if (m_PendingComponents.empty()) {
        m_Components.compact();
        return;
    }
    // Only the new components are sorted; they are then merged into the lists in one pass each.
    std::vector<ListEntry> added;
    added.reserve(m_PendingComponents.size());
    for (Component* c : m_PendingComponents)
        if (c) {
            // Read once and kept, since the position in every list depends on it. Slots blanked by
            // flushDestroyed are skipped.
            c->m_Priority = c->startupPriority();
            c->m_Merged = true;
            added.push_back({c->m_Priority, c->m_Sequence, c});
        }
    m_PendingComponents.clear();
    // Sorting by priority alone is enough: components were appended in sequence order, which a
    // stable sort preserves.
    std::stable_sort(added.begin(), added.end(), [](const ListEntry& a, const ListEntry& b) { return a.priority < b.priority; });
    std::vector<ListEntry> starting;
    for (const ListEntry& e : added) {
        Component* c = e.component;
        if (!c->isDestroyed() && c->isActiveAndEnabled() && !c->m_Started) {
            // Set by hand, because these entries go in through one merge below instead of through
            // syncLists.
            c->m_InStart = true;
            starting.push_back(e);
        } else {
            syncLists(c);
        }
    }
    m_Components.mergeSorted(added);
    m_StartList.mergeSorted(starting);
}

// Steps by index and reads the size anew each time, so a step may insert or remove entries. The
// cursor is reset before compact, which does nothing while a pass is marked as running.
template <class F>
void Scene::runList(ComponentList& io_List, F&& i_Step) {
    for (io_List.cursor = 0; io_List.cursor < io_List.entries.size(); ++io_List.cursor)
        if (Component* c = io_List.entries[io_List.cursor].component) i_Step(c);
    io_List.cursor = ComponentList::k_NotRunning;
    io_List.compact();
}

void Scene::addPhaseHandler(eFramePhase i_Phase, std::function<void()> i_Handler) {
    m_PhaseHandlers[static_cast<int>(i_Phase)].push_back(std::move(i_Handler));
}

void Scene::addWakeUpSource(std::function<double()> i_Source) { m_WakeUpSources.push_back(std::move(i_Source)); }

// Returns how many real seconds may pass before the next frame is needed, at most i_Limit; 0 means
// a frame is needed now. It runs no handlers and only asks components, routines and registered
// sources for their next moment.
double Scene::nextWakeUp(double i_Limit) const {
    if (i_Limit <= 0) return 0;
    // Whatever is new, to start or to go needs its frame now.
    if (!m_PendingComponents.empty() || !m_DestroyQueue.empty() || !m_ComponentDestroyQueue.empty()) return 0;
    for (const ListEntry& e : m_StartList.entries)
        if (e.component && e.component->isActiveAndEnabled() && !e.component->m_Started) return 0;
    const double scale = Time::timeScale();
    // Game seconds as real seconds (with time stopped, game time never comes).
    auto real = [scale](double i_GameSeconds) { return scale > 0 ? i_GameSeconds / scale : Component::k_NeverWakes; };
    double soonest = i_Limit;
    // Keeps the smallest answer; overdue, negative times count as 0.
    auto consider = [&soonest](double i_Seconds) { soonest = std::min(soonest, std::max(0.0, i_Seconds)); };
    for (const ComponentList* list : {&m_UpdateList, &m_LateList})
        for (const ListEntry& e : list->entries) {
            const Component* c = e.component;
            if (!c || !c->m_Started || !c->isActiveAndEnabled()) continue;
            if ((list == &m_UpdateList && c->m_NoUpdate) || (list == &m_LateList && c->m_NoLateUpdate)) continue;
            consider(real(c->wakeUpIn()));
            if (soonest <= 0) return 0;
        }
    // Only the innermost routine of a chain decides. Next-frame and predicate waits have to be
    // looked at every frame, so either gives 0; timed waits give what is left of them.
    for (const auto& t : m_Tasks) {
        if (t->stopped || !t->handle) continue;
        Routine::Handle h = t->handle;
        while (h.promise().child) h = h.promise().child;
        const auto& p = h.promise();
        // A wait never ends on the frame it was begun in; the routine's own 1e-5 s tolerance.
        switch (p.wait) {
            case Routine::eWait::GameTime: consider(real(p.until - Time::time() - 1e-5)); break;
            case Routine::eWait::RealTime: consider(p.until - Time::unscaledTime() - 1e-5); break;
            case Routine::eWait::Child: break;
            default: return 0;
        }
        if (soonest <= 0) return 0;
    }
    for (const auto& source : m_WakeUpSources) {
        consider(source());
        if (soonest <= 0) return 0;
    }
    return soonest;
}

void Scene::frame(double i_RealSeconds) {
    // Differs from m_FramesEnded while a frame is in progress and equals it again once the frame
    // completes.
    ++m_FramesBegun;
    Time::advance(i_RealSeconds);
    // Merged before any list runs, so components attached since the last merge get start and their
    // first update in this frame.
    mergePending();
    auto runPhase = [this](eFramePhase p) {
        auto& handlers = m_PhaseHandlers[static_cast<int>(p)];
        for (size_t i = 0; i < handlers.size(); ++i) handlers[i]();
    };
    runPhase(eFramePhase::Physics);
    runPhase(eFramePhase::Input);
    runList(m_StartList, [this](Component* c) {
        if (c->m_Started || !c->isActiveAndEnabled()) return;
        // Marked and synced before start, which moves the component into the update and late
        // lists, so update can follow in the same frame.
        c->m_Started = true;
        syncLists(c);
        c->start();
    });
    runList(m_UpdateList, [this](Component* c) {
        if (!c->m_Started || !c->isActiveAndEnabled()) return;
        c->update();
        // If m_NoUpdate is set after the call, the component leaves the list and is not visited
        // again.
        if (c->m_NoUpdate) syncLists(c);
    });
    runRoutines();
    runPhase(eFramePhase::Tweens);
    runList(m_LateList, [this](Component* c) {
        if (!c->m_Started || !c->isActiveAndEnabled()) return;
        c->lateUpdate();
        if (c->m_NoLateUpdate) syncLists(c);
    });
    runPhase(eFramePhase::Draw);
    runPhase(eFramePhase::EndOfFrame);
    // Comes last, so whatever was destroyed during the frame remains in memory until all phases
    // are over.
    flushDestroyed();
    m_FramesEnded = m_FramesBegun;
}

void Scene::quit() {
    // Brings in components that were awoken but are still pending, so they are told as well.
    mergePending();
    for (size_t i = 0; i < m_Components.entries.size(); ++i)
        if (Component* c = m_Components.entries[i].component; c && !c->isDestroyed() && c->m_Awoken) c->onApplicationQuit();
}

GameObject* Scene::findRoot(const std::string& i_Name) const {
    for (GameObject* r : m_Roots)
        if (r->name == i_Name && !r->isDestroyed()) return r;
    return nullptr;
}

GameObject* Scene::find(const std::string& i_Name) const {
    for (GameObject* r : m_Roots)
        if (auto* f = r->find(i_Name)) return f;
    return nullptr;
}

// ------------------------------------------------------------------------------------ Routines

RoutineHandle Scene::startRoutine(Routine i_Routine, Component* i_Owner) {
    Routine::Handle h = i_Routine.release();
    if (!h) return {};
    // An inactive owner refuses the routine: its coroutine is destroyed without running a
    // statement, and the empty handle tells the caller.
    if (i_Owner && (i_Owner->isDestroyed() || !i_Owner->gameObject().activeInHierarchy())) {
        Log::warn("routine not started: its object '" + i_Owner->gameObject().name + "' is inactive");
        Routine::destroyChain(h);
        return {};
    }
    // Stays set, and lets stopRoutinesOf skip the task search for components that never started a
    // routine.
    if (i_Owner) i_Owner->m_HasRoutines = true;
    // Two references to the owner: the Ref turns empty on destruction, while the plain pointer
    // still compares equal, which stopRoutinesOf needs after the destroyed mark is set.
    auto task = std::make_unique<Task>(Task{m_NextTaskId++, h, Ref<Component>(i_Owner), i_Owner, i_Owner != nullptr});
    Task* t = task.get();
    m_Tasks.push_back(std::move(task));
    // Saved because a running routine can start another, which nests this call.
    Task* previous = m_RunningTask;
    m_RunningTask = t;
    const bool finished = Routine::runToFirstWait(h);
    m_RunningTask = previous;
    // A routine that stopped itself was only marked by destroyTask; now that it has returned, its
    // coroutine can be destroyed. The id is handed back even then, and isRoutineRunning answers
    // false for it.
    if (finished || t->stopped) {
        t->stopped = true;
        Routine::destroyChain(std::exchange(t->handle, {}));
    }
    return {t->id};
}

void Scene::destroyTask(Task& io_Task) {
    io_Task.stopped = true;
    // A coroutine may be destroyed only while suspended, and this one is executing.
    if (&io_Task == m_RunningTask) return;  // destroyed once its resume returns
    if (io_Task.handle) Routine::destroyChain(std::exchange(io_Task.handle, {}));
}

void Scene::stopRoutine(RoutineHandle i_Handle) {
    for (auto& t : m_Tasks)
        if (t->id == i_Handle.id && !t->stopped) {
            destroyTask(*t);
            return;
        }
}

void Scene::stopRoutinesOf(const Component* i_Owner) {
    if (i_Owner && !i_Owner->m_HasRoutines) return;
    for (auto& t : m_Tasks)
        if (!t->stopped && t->hasOwner && t->ownerPtr == i_Owner) destroyTask(*t);
}

bool Scene::isRoutineRunning(RoutineHandle i_Handle) const {
    for (auto& t : m_Tasks)
        if (t->id == i_Handle.id) return !t->stopped && t->handle;
    return false;
}

size_t Scene::routineCount() const {
    size_t n = 0;
    for (auto& t : m_Tasks) n += (!t->stopped && t->handle) ? 1 : 0;
    return n;
}

void Scene::runRoutines() {
    // Counted beforehand: routines started during the loop have already run to their first wait
    // and are left for the next frame. Tasks are reached by index, as the vector may grow.
    const size_t count = m_Tasks.size();
    for (size_t i = 0; i < count; ++i) {
        Task* t = m_Tasks[i].get();
        if (t->stopped || !t->handle) continue;
        if (t->hasOwner) {
            Component* owner = t->owner.get();
            // Catches owners that are gone or inactive but whose routine is still listed.
            if (!owner || !owner->gameObject().activeInHierarchy()) {
                destroyTask(*t);
                continue;
            }
        }
        Task* previous = m_RunningTask;
        m_RunningTask = t;
        const bool finished = Routine::step(t->handle);
        m_RunningTask = previous;
        if (finished || t->stopped) {
            t->stopped = true;
            Routine::destroyChain(std::exchange(t->handle, {}));
        }
    }
    // Finished and stopped tasks are removed only here, after the loop, so its indexes stay valid.
    std::erase_if(m_Tasks, [](const std::unique_ptr<Task>& t) { return !t->handle; });
}

}  // namespace engine
