#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
Scene* s_Current = nullptr;
}

// ---------------------------------------------------------------------------------- GameObject

GameObject::GameObject(Scene& i_Scene, std::string i_Name) : name(std::move(i_Name)), m_Scene(i_Scene), m_Transform(*this) {}

GameObject::~GameObject() = default;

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
    ++s_HierarchyVersion;
    m_Scene.refreshActivity(this);
}

void GameObject::detachFromParent() {
    auto& list = m_Parent ? m_Parent->m_Transform.m_Children : m_Scene.m_Roots;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
    m_Parent = nullptr;
    ++GameObject::s_HierarchyVersion;
}

void GameObject::setParent(GameObject* i_Parent, bool i_WorldPositionStays) {
    if (i_Parent == m_Parent) return;
    for (GameObject* g = i_Parent; g; g = g->m_Parent)
        if (g == this) {
            Log::error("setParent refused: '" + name + "' cannot become a child of its own subtree");
            return;
        }
    const Vec3 worldPos = m_Transform.position();
    const float worldRot = m_Transform.rotation();
    const Vec3 worldScale = m_Transform.lossyScale();
    detachFromParent();
    m_Parent = i_Parent;
    ++s_HierarchyVersion;
    (i_Parent ? i_Parent->m_Transform.m_Children : m_Scene.m_Roots).push_back(this);
    if (i_WorldPositionStays) {
        m_Transform.setPosition(worldPos);
        m_Transform.setRotation(worldRot);
        const Vec3 ps = i_Parent ? i_Parent->m_Transform.lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
        m_Transform.setLocalScale(Vec3{div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    if (!m_Destroyed) m_Scene.refreshActivity(this);
}

void GameObject::attach(std::unique_ptr<Component> i_Component) {
    Component* c = i_Component.get();
    c->m_GameObject = this;
    m_Components.push_back(std::move(i_Component));
    m_Scene.onAttached(c);
}

GameObject* GameObject::find(const std::string& i_Name) {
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
    if (m_GameObject && !isDestroyed()) m_GameObject->scene().refreshActivity(m_GameObject);
}

RoutineHandle Component::startRoutine(Routine i_Routine) { return scene().startRoutine(std::move(i_Routine), this); }

void Component::stopRoutine(RoutineHandle& io_Handle) {
    if (io_Handle) scene().stopRoutine(io_Handle);
    io_Handle = {};
}

void Component::stopAllRoutines() { scene().stopRoutinesOf(this); }

bool Component::isRoutineRunning(RoutineHandle i_Handle) const { return scene().isRoutineRunning(i_Handle); }

// --------------------------------------------------------------------------------------- Scene

Scene::Scene() {
    m_PreviousCurrent = s_Current;
    s_Current = this;
}

Scene::~Scene() {
    for (auto& t : m_Tasks)
        if (t->handle) Routine::destroyChain(std::exchange(t->handle, {}));
    m_Tasks.clear();
    auto roots = m_Roots;
    for (GameObject* r : roots) destroy(r);
    flushDestroyed();
    for (auto& t : m_Tasks)
        if (t->handle) Routine::destroyChain(std::exchange(t->handle, {}));
    m_Tasks.clear();
    m_Objects.clear();
    m_Services.clear();
    while (!m_OwnedServices.empty()) m_OwnedServices.pop_back();
    if (s_Current == this) s_Current = m_PreviousCurrent;
}

Scene& Scene::current() { return *s_Current; }
bool Scene::hasCurrent() { return s_Current != nullptr; }

GameObject* Scene::createObject(const std::string& i_Name, GameObject* i_Parent) {
    auto owned = std::make_unique<GameObject>(*this, i_Name);
    GameObject* g = owned.get();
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
    m_Loading = false;
    auto queue = std::move(m_LoadQueue);
    m_LoadQueue.clear();
    std::stable_sort(queue.begin(), queue.end(),
                     [](Component* a, Component* b) { return a->startupPriority() < b->startupPriority(); });
    for (Component* c : queue) {
        if (c->isDestroyed() || !c->m_GameObject->activeInHierarchy()) continue;
        activate(c);
    }
}

void Scene::onAttached(Component* i_Component) {
    i_Component->m_Sequence = m_NextSequence++;
    m_PendingComponents.push_back(i_Component);
    if (m_Loading) {
        m_LoadQueue.push_back(i_Component);
        return;
    }
    if (i_Component->m_GameObject->activeInHierarchy()) activate(i_Component);
}

void Scene::activate(Component* c) {
    if (!c->m_Awoken) {
        c->m_Awoken = true;
        c->awake();
    }
    if (!c->m_EnabledCalled && c->isActiveAndEnabled()) {
        c->m_EnabledCalled = true;
        c->onEnable();
    }
}

void Scene::refreshActivity(GameObject* i_Object) {
    const bool active = i_Object->activeInHierarchy();
    // Work on a copy: a handler may add components or children.
    std::vector<Component*> comps;
    comps.reserve(i_Object->m_Components.size());
    for (auto& c : i_Object->m_Components) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->isDestroyed()) continue;
        if (m_Loading && !c->m_Awoken) continue;
        if (active) {
            activate(c);
        } else {
            stopRoutinesOf(c);
        }
        if (c->m_EnabledCalled && !c->isActiveAndEnabled()) {
            c->m_EnabledCalled = false;
            c->onDisable();
            c->m_Connections.clear();
        }
    }
    auto children = i_Object->m_Transform.m_Children;
    for (GameObject* child : children)
        if (!child->isDestroyed() && child->m_ActiveSelf) refreshActivity(child);
}

void Scene::markDestroyed(GameObject* i_Object) {
    i_Object->m_Destroyed = true;
    ++GameObject::s_HierarchyVersion;
    for (auto& c : i_Object->m_Components) {
        c->m_Destroyed = true;
        stopRoutinesOf(c.get());
    }
    for (GameObject* child : i_Object->m_Transform.m_Children) markDestroyed(child);
}

void Scene::destroy(GameObject* i_Object) {
    if (!i_Object || i_Object->isDestroyed()) return;
    markDestroyed(i_Object);
    i_Object->detachFromParent();
    m_DestroyQueue.push_back(i_Object);
}

void Scene::destroy(Component* i_Component) {
    if (!i_Component || i_Component->isDestroyed()) return;
    i_Component->m_Destroyed = true;
    stopRoutinesOf(i_Component);
    m_ComponentDestroyQueue.push_back(i_Component);
}

namespace {
void collectSubtree(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (GameObject* c : g->transform().children()) collectSubtree(c, out);
}
}  // namespace

void Scene::flushDestroyed() {
    auto forget = [this](Component* c) {
        for (auto& p : m_Components)
            if (p == c) p = nullptr;
        for (auto& p : m_PendingComponents)
            if (p == c) p = nullptr;
        for (auto& p : m_LoadQueue)
            if (p == c) p = nullptr;
        m_ComponentsDirty = true;
    };
    auto finish = [](Component* c) {
        if (c->m_EnabledCalled) {
            c->m_EnabledCalled = false;
            c->onDisable();
        }
        c->m_Connections.clear();
        if (c->m_Awoken) c->onDestroy();
    };
    while (!m_DestroyQueue.empty() || !m_ComponentDestroyQueue.empty()) {
        auto comps = std::move(m_ComponentDestroyQueue);
        m_ComponentDestroyQueue.clear();
        for (Component* c : comps) {
            finish(c);
            forget(c);
            auto& list = c->m_GameObject->m_Components;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        auto objects = std::move(m_DestroyQueue);
        m_DestroyQueue.clear();
        for (GameObject* root : objects) {
            std::vector<GameObject*> subtree;
            collectSubtree(root, subtree);
            for (GameObject* g : subtree)
                for (auto& c : g->m_Components) finish(c.get());
            for (GameObject* g : subtree)
                for (auto& c : g->m_Components) forget(c.get());
            std::vector<GameObject*> toDelete(subtree.rbegin(), subtree.rend());
            for (GameObject* g : toDelete) {
                auto it = std::find_if(m_Objects.begin(), m_Objects.end(), [g](auto& p) { return p.get() == g; });
                if (it != m_Objects.end()) {
                    std::swap(*it, m_Objects.back());
                    m_Objects.pop_back();
                }
            }
        }
    }
}

void Scene::mergePending() {
    if (m_PendingComponents.empty() && !m_ComponentsDirty) return;
    for (Component* c : m_PendingComponents)
        if (c) m_Components.push_back(c);
    m_PendingComponents.clear();
    std::erase(m_Components, nullptr);
    std::stable_sort(m_Components.begin(), m_Components.end(), [](Component* a, Component* b) {
        if (a->startupPriority() != b->startupPriority()) return a->startupPriority() < b->startupPriority();
        return a->m_Sequence < b->m_Sequence;
    });
    m_ComponentsDirty = false;
}

void Scene::addPhaseHandler(eFramePhase i_Phase, std::function<void()> i_Handler) {
    m_PhaseHandlers[static_cast<int>(i_Phase)].push_back(std::move(i_Handler));
}

void Scene::frame(double i_RealSeconds) {
    Time::advance(i_RealSeconds);
    mergePending();
    auto runPhase = [this](eFramePhase p) {
        auto& handlers = m_PhaseHandlers[static_cast<int>(p)];
        for (size_t i = 0; i < handlers.size(); ++i) handlers[i]();
    };
    runPhase(eFramePhase::Physics);
    runPhase(eFramePhase::Input);
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* c = m_Components[i];
        if (c && !c->m_Started && c->isActiveAndEnabled()) {
            c->m_Started = true;
            c->start();
        }
    }
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* c = m_Components[i];
        if (c && c->m_Started && c->isActiveAndEnabled()) c->update();
    }
    runRoutines();
    runPhase(eFramePhase::Tweens);
    for (size_t i = 0; i < m_Components.size(); ++i) {
        Component* c = m_Components[i];
        if (c && c->m_Started && c->isActiveAndEnabled()) c->lateUpdate();
    }
    runPhase(eFramePhase::Draw);
    runPhase(eFramePhase::EndOfFrame);
    flushDestroyed();
}

void Scene::quit() {
    mergePending();
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (Component* c = m_Components[i]; c && !c->isDestroyed() && c->m_Awoken) c->onApplicationQuit();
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
    if (i_Owner && (i_Owner->isDestroyed() || !i_Owner->gameObject().activeInHierarchy())) {
        Log::warn("routine not started: its object '" + i_Owner->gameObject().name + "' is inactive");
        Routine::destroyChain(h);
        return {};
    }
    auto task = std::make_unique<Task>(Task{m_NextTaskId++, h, Ref<Component>(i_Owner), i_Owner, i_Owner != nullptr});
    Task* t = task.get();
    m_Tasks.push_back(std::move(task));
    Task* previous = m_RunningTask;
    m_RunningTask = t;
    const bool finished = Routine::runToFirstWait(h);
    m_RunningTask = previous;
    if (finished || t->stopped) {
        t->stopped = true;
        Routine::destroyChain(std::exchange(t->handle, {}));
    }
    return {t->id};
}

void Scene::destroyTask(Task& io_Task) {
    io_Task.stopped = true;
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
    const size_t count = m_Tasks.size();
    for (size_t i = 0; i < count; ++i) {
        Task* t = m_Tasks[i].get();
        if (t->stopped || !t->handle) continue;
        if (t->hasOwner) {
            Component* owner = t->owner.get();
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
    std::erase_if(m_Tasks, [](const std::unique_ptr<Task>& t) { return !t->handle; });
}

}  // namespace engine
