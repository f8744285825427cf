#pragma once
// The scene owns every GameObject and runs the frame:
//   physics steps, input, first-frame steps (start), updates, routines, tweens, late updates,
//   drawing, deferred destruction.
// Systems that live in other engine folders (physics, input routing, tweens, drawing) plug into
// their phase with addPhaseHandler.
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {

enum class eFramePhase { Physics, Input, Tweens, Draw, EndOfFrame };

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that game code creates objects in (the most recently constructed live one).
    static Scene& current();
    static bool hasCurrent();

    // Makes a new object under i_Parent (or at the root).
    GameObject* createObject(const std::string& i_Name, GameObject* i_Parent = nullptr);

    // While loading, new components wait; endLoad() awakens and enables all of them in ascending
    // startup priority (creation order among equals).
    void beginLoad();
    void endLoad();
    bool isLoading() const { return m_Loading; }

    // Marks the object and its subtree destroyed (they read as missing at once) and deletes them
    // at the end of the frame, after onDisable/onDestroy.
    void destroy(GameObject* i_Object);
    void destroy(Component* i_Component);

    // Runs one frame of i_RealSeconds real time (game time is scaled by Time::timeScale).
    void frame(double i_RealSeconds);
    // Deletes everything queued for destruction now (also done at the end of each frame).
    void flushDestroyed();

    // Calls onApplicationQuit on every live component.
    void quit();

    void addPhaseHandler(eFramePhase i_Phase, std::function<void()> i_Handler);

    // Real seconds until the next frame that changes what the game does, for a caller that
    // reads no frame in between (nothing drawn is looked at, no input comes): the soonest end
    // of a routine's wait, of a tween's step and of a component's wake-up (wakeUpIn), and what
    // the phase systems report (addWakeUpSource). 0 when the next frame counts whatever its
    // length: a routine waits for the next frame or a condition, a component updates every
    // frame, something is to start or to be deleted. At most i_Limit. The frames in between
    // can then be taken as one frame of that length with the same outcome.
    double nextWakeUp(double i_Limit) const;
    // A system of a phase (tweens, physics, input) answers real seconds until it next needs a
    // frame, as nextWakeUp does.
    void addWakeUpSource(std::function<double()> i_Source);

    template <class T>
    T* findObjectOfType(bool i_IncludeInactive = false) const {
        for (const auto& e : m_Components.entries)
            if (Component* c = e.component; c && !c->isDestroyed())
                if (auto* t = componentCast<T>(c); t && (i_IncludeInactive || c->gameObject().activeInHierarchy())) return t;
        for (auto* c : m_PendingComponents)
            if (c && !c->isDestroyed())
                if (auto* t = componentCast<T>(c); t && (i_IncludeInactive || c->gameObject().activeInHierarchy())) return t;
        return nullptr;
    }
    // Root-level object by name.
    GameObject* findRoot(const std::string& i_Name) const;
    // Any object by name, depth-first over the roots.
    GameObject* find(const std::string& i_Name) const;
    const std::vector<GameObject*>& roots() const { return m_Roots; }

    // Services: the single instances this scene's game reaches by type (managers, records,
    // state shared between screens), registered by whoever composes the scene, in start-up order.
    // A registered service is the scene's until it is removed or the scene ends; an owned one is
    // deleted with the scene, after every object, in the reverse order of its making.
    template <class T>
    void addService(T* i_Service) {
        m_Services[std::type_index(typeid(T))] = i_Service;
    }
    // Forgets the service of type T if it is i_Service.
    template <class T>
    void removeService(const T* i_Service) {
        auto it = m_Services.find(std::type_index(typeid(T)));
        if (it != m_Services.end() && it->second == i_Service) m_Services.erase(it);
    }
    // The service of type T, or nullptr.
    template <class T>
    T* findService() const {
        auto it = m_Services.find(std::type_index(typeid(T)));
        return it == m_Services.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The service of type T; throws std::logic_error naming the type when there is none.
    template <class T>
    T& service() const {
        if (T* t = findService<T>()) return *t;
        throw std::logic_error(std::string("the scene has no service ") + typeid(T).name());
    }
    // The owned service of type T, made (default-constructed) on first use.
    template <class T>
    T& ownedService() {
        if (T* t = findService<T>()) return *t;
        return emplaceService<T>();
    }
    // Makes an owned service of type T in place of any registered one.
    template <class T, class... A>
    T& emplaceService(A&&... i_Args) {
        auto owned = std::make_shared<T>(std::forward<A>(i_Args)...);
        T* t = owned.get();
        m_OwnedServices.push_back(std::move(owned));
        addService<T>(t);
        return *t;
    }

    // Routine scheduling (components call this through startRoutine).
    RoutineHandle startRoutine(Routine i_Routine, Component* i_Owner);
    void stopRoutine(RoutineHandle i_Handle);
    void stopRoutinesOf(const Component* i_Owner);
    bool isRoutineRunning(RoutineHandle i_Handle) const;
    size_t routineCount() const;
    size_t objectCount() const { return m_Objects.size(); }
    // Changes whenever an object or component is made, switched, moved to another parent,
    // destroyed or deleted: a list of the scene's parts made at the same version still holds.
    uint64_t structureVersion() const { return m_StructureVersion; }
    // Changes whenever an object is made, destroyed, moved to another parent or among its
    // siblings: what the tree holds, in what order. Switching objects leaves it as it is.
    uint64_t treeVersion() const { return m_TreeVersion; }
    // Whether a frame is running (a frame that threw counts as running until the next one ends).
    bool inFrame() const { return m_FramesBegun != m_FramesEnded; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    struct Task {
        uint64_t id;
        Routine::Handle handle;
        Ref<Component> owner;
        const Component* ownerPtr;
        bool hasOwner;
        bool stopped = false;
    };

    // Components in priority order (start-up priority, then creation order). A removed one leaves
    // a hole that is found again by its key and closed up between passes; one added while a
    // pass runs moves the pass's cursor, so the pass neither repeats nor skips anyone.
    struct ListEntry {
        int priority;
        uint64_t sequence;
        Component* component;
    };
    struct ComponentList {
        std::vector<ListEntry> entries;
        size_t holes = 0;
        size_t cursor = k_NotRunning;
        static constexpr size_t k_NotRunning = ~size_t{0};
        size_t find(const Component* i_Component) const;
        void insert(Component* i_Component);
        void remove(Component* i_Component);
        void mergeSorted(std::vector<ListEntry>& io_Added);
        void compact();
    };

    void onAttached(Component* i_Component);
    void activate(Component* i_Component);
    void refreshActivity(GameObject* i_Object);
    void markDestroyed(GameObject* i_Object);
    void runRoutines();
    void mergePending();
    void destroyTask(Task& io_Task);
    // Puts the component into (or takes it out of) the start, update and late-update lists as
    // its state now asks.
    void syncLists(Component* i_Component);
    template <class F>
    void runList(ComponentList& io_List, F&& i_Step);

    std::vector<std::unique_ptr<GameObject>> m_Objects;
    std::vector<GameObject*> m_Roots;
    ComponentList m_Components;                   // every merged component
    ComponentList m_StartList;                    // active ones not started yet
    ComponentList m_UpdateList;                   // active started ones with an update step
    ComponentList m_LateList;                     // active started ones with a late-update step
    std::vector<Component*> m_PendingComponents;  // created since the last merge; null where removed
    std::vector<Component*> m_LoadQueue;
    std::vector<GameObject*> m_DestroyQueue;
    std::vector<Component*> m_ComponentDestroyQueue;
    std::vector<std::unique_ptr<Task>> m_Tasks;
    std::deque<std::function<void()>> m_PhaseHandlers[5];
    std::vector<std::function<double()>> m_WakeUpSources;  // deque: adding during a phase never moves a running handler
    uint64_t m_NextTaskId = 1;
    uint64_t m_NextSequence = 1;
    Task* m_RunningTask = nullptr;
    bool m_Loading = false;
    uint64_t m_StructureVersion = 1;
    uint64_t m_TreeVersion = 1;
    uint64_t m_FramesBegun = 0;
    uint64_t m_FramesEnded = 0;
    Scene* m_PreviousCurrent = nullptr;
    std::unordered_map<std::type_index, void*> m_Services;
    std::vector<std::shared_ptr<void>> m_OwnedServices;
};

// Shorthands for the current scene.
inline void destroy(GameObject* i_Object) {
    if (i_Object) i_Object->scene().destroy(i_Object);
}
inline void destroy(Component* i_Component);

// A template builds a fresh object tree under the given parent and returns its root component.
template <class T>
using Template = std::function<T*(GameObject* i_Parent)>;

}  // namespace engine

#include "engine/core/Component.h"
inline void engine::destroy(Component* i_Component) {
    if (i_Component) i_Component->scene().destroy(i_Component);
}
