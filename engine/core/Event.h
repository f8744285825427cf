#pragma once
// Multicast events.
//
// Re-entrancy contract (tested):
//  - a listener may connect or disconnect any listener, itself included, while the event raises;
//  - a listener removed during a raise is not called afterwards, not even later in that raise;
//  - a listener added during a raise is first called by the next raise;
//  - an event may be raised from inside one of its own listeners; raising with no listener is fine.
// Removed slots are tombstoned and compacted when the outermost raise ends, so a raise copies
// nothing.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void disconnect(uint64_t i_Id) = 0;
};
}  // namespace detail

// Owns one subscription; destroying or resetting it disconnects. Safe to outlive the event.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::EventStateBase> i_State, uint64_t i_Id) : m_State(std::move(i_State)), m_Id(i_Id) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& o) noexcept : m_State(std::move(o.m_State)), m_Id(std::exchange(o.m_Id, 0)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            disconnect();
            m_State = std::move(o.m_State);
            m_Id = std::exchange(o.m_Id, 0);
        }
        return *this;
    }
    ~Connection() { disconnect(); }

    void disconnect() {
        if (m_Id == 0) return;
        if (auto s = m_State.lock()) s->disconnect(m_Id);
        m_State.reset();
        m_Id = 0;
    }
    bool connected() const { return m_Id != 0 && !m_State.expired(); }

private:
    std::weak_ptr<detail::EventStateBase> m_State;
    uint64_t m_Id = 0;
};

// A bag of connections cut together (a component's subscriptions while it is enabled).
class ConnectionList {
public:
    void add(Connection i_Connection) { m_Items.push_back(std::move(i_Connection)); }
    ConnectionList& operator+=(Connection i_Connection) {
        add(std::move(i_Connection));
        return *this;
    }
    void clear() { m_Items.clear(); }
    size_t size() const { return m_Items.size(); }

private:
    std::vector<Connection> m_Items;
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : m_State(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Adds a listener. Keep the returned connection for as long as the listener should hear.
    Connection connect(Listener i_Listener) {
        const uint64_t id = ++m_State->nextId;
        m_State->slots.push_back(Slot{id, std::move(i_Listener), true});
        return Connection(m_State, id);
    }

    // Adds a listener that stays for the life of the event (the events' built-in empty handler).
    void connectForever(Listener i_Listener) { m_State->slots.push_back(Slot{++m_State->nextId, std::move(i_Listener), true}); }

    // Calls every listener present when the raise began, in connection order.
    void raise(const Args&... i_Args) {
        State& s = *m_State;
        auto keep = m_State;  // the event may be destroyed by a listener
        const size_t count = s.slots.size();
        ++s.depth;
        for (size_t i = 0; i < count; ++i) {
            Slot& slot = s.slots[i];
            if (slot.alive && slot.fn) slot.fn(i_Args...);
        }
        if (--s.depth == 0 && s.dirty) s.compact();
    }
    void operator()(const Args&... i_Args) { raise(i_Args...); }

    size_t listenerCount() const {
        size_t n = 0;
        for (auto& slot : m_State->slots) n += slot.alive ? 1 : 0;
        return n;
    }
    // Drops every listener (connections become inert).
    void clear() {
        for (auto& slot : m_State->slots) slot.alive = false;
        m_State->dirty = true;
        if (m_State->depth == 0) m_State->compact();
    }

private:
    struct Slot {
        uint64_t id;
        Listener fn;
        bool alive;
    };
    struct State : detail::EventStateBase {
        std::deque<Slot> slots;  // deque: appending during a raise never moves a running slot
        uint64_t nextId = 0;
        int depth = 0;
        bool dirty = false;
        void disconnect(uint64_t i_Id) override {
            for (auto& slot : slots)
                if (slot.id == i_Id && slot.alive) {
                    slot.alive = false;
                    dirty = true;
                    break;
                }
            if (depth == 0 && dirty) compact();
        }
        void compact() {
            std::deque<Slot> kept;
            for (auto& slot : slots)
                if (slot.alive) kept.push_back(std::move(slot));
            slots.swap(kept);
            dirty = false;
        }
    };
    std::shared_ptr<State> m_State;
};

}  // namespace engine
