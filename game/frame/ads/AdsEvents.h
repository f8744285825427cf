#pragma once
// The callback bundles handed down with every advert request, and the error record of a failed
// advert. Each callback receives the bundle's placement first.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace VarnokSDKSlim {

// An advert network's failure: a code and a description.
struct IAdNetworkError {
    int code = 0;
    std::string description;

    IAdNetworkError() = default;
    IAdNetworkError(int i_Code, std::string i_Description) : code(i_Code), description(std::move(i_Description)) {}
    // The code as decimal text; 0 when it does not parse.
    IAdNetworkError(const std::string& i_Code, std::string i_Description);

    // "code : description".
    std::string ToString() const;
};

// A copyable list of callbacks. Raising calls the callbacks present when the raise began, so a
// callback may reset the list it is raised from. Ids are the list's own: an id from Add removes
// that callback and no other (appended callbacks get fresh ids of this list).
template <class... Args>
class AdCallbackList {
public:
    using Callback = std::function<void(const std::string& i_PlacementId, Args...)>;

    // Adds a callback (an empty one is skipped); the id removes it again.
    uint64_t Add(Callback i_Callback) {
        if (!i_Callback) return 0;
        m_Items.push_back({++m_NextId, std::move(i_Callback)});
        return m_Items.back().id;
    }
    void Remove(uint64_t i_Id) {
        std::erase_if(m_Items, [i_Id](const Item& i_Item) { return i_Item.id == i_Id; });
    }
    void Append(const AdCallbackList& i_Other) {
        for (const Item& item : i_Other.m_Items) m_Items.push_back({++m_NextId, item.callback});
    }
    void Clear() { m_Items.clear(); }
    bool Empty() const { return m_Items.empty(); }
    size_t Count() const { return m_Items.size(); }

    void Raise(const std::string& i_PlacementId, const Args&... i_Args) const {
        if (m_Items.empty()) return;
        const std::vector<Item> items = m_Items;
        for (const Item& item : items) item.callback(i_PlacementId, i_Args...);
    }

private:
    struct Item {
        uint64_t id;
        Callback callback;
    };
    std::vector<Item> m_Items;
    uint64_t m_NextId = 0;
};

// Callbacks added to long-lived lists (the global bundles), all removed together.
class AdSubscriptions {
public:
    AdSubscriptions() = default;
    AdSubscriptions(const AdSubscriptions&) = delete;
    AdSubscriptions& operator=(const AdSubscriptions&) = delete;
    ~AdSubscriptions() { Clear(); }

    template <class... Args>
    void Add(AdCallbackList<Args...>& io_List, typename AdCallbackList<Args...>::Callback i_Callback) {
        const uint64_t id = io_List.Add(std::move(i_Callback));
        m_Removals.push_back([&io_List, id] { io_List.Remove(id); });
    }
    void Clear() {
        for (auto& remove : m_Removals) remove();
        m_Removals.clear();
    }

private:
    std::vector<std::function<void()>> m_Removals;
};

constexpr const char* k_PlacementNone = "None";

class RewardVideoEvents {
public:
    using SuccessCallback = AdCallbackList<>::Callback;
    using OpenCallback = AdCallbackList<>::Callback;
    using CloseCallback = AdCallbackList<bool>::Callback;
    using FailCallback = AdCallbackList<IAdNetworkError>::Callback;

    std::string PlacementId = k_PlacementNone;
    AdCallbackList<> SuccessEvent;
    AdCallbackList<> OpenEvent;
    AdCallbackList<bool> CloseEvent;  // true when the video was watched to its reward
    AdCallbackList<IAdNetworkError> FailEvent;

    void OnSuccess() const { SuccessEvent.Raise(PlacementId); }
    void OnOpened() const { OpenEvent.Raise(PlacementId); }
    void OnClosed(bool i_IsSuccess) const { CloseEvent.Raise(PlacementId, i_IsSuccess); }
    void OnFailed(const IAdNetworkError& i_Error) const { FailEvent.Raise(PlacementId, i_Error); }

    // Makes this the bundle of a new request: the global lists, then the request's callbacks;
    // the placement changes unless i_PlacementId is "None".
    void Reset(const RewardVideoEvents& i_Global, const std::string& i_PlacementId, SuccessCallback i_Success, OpenCallback i_Open,
               CloseCallback i_Close, FailCallback i_Fail);
};

class InterstitialEvents {
public:
    using Callback = AdCallbackList<>::Callback;
    using FailCallback = AdCallbackList<IAdNetworkError>::Callback;

    std::string PlacementId = k_PlacementNone;
    AdCallbackList<> OpenEvent;
    AdCallbackList<> CloseEvent;
    AdCallbackList<> ShownEvent;
    AdCallbackList<IAdNetworkError> ShownFailEvent;

    void OnOpened() const { OpenEvent.Raise(PlacementId); }
    void OnClosed() const { CloseEvent.Raise(PlacementId); }
    void OnShownSuccess() const { ShownEvent.Raise(PlacementId); }
    void OnShownFailed(const IAdNetworkError& i_Error) const { ShownFailEvent.Raise(PlacementId, i_Error); }

    // As RewardVideoEvents::Reset.
    void Reset(const InterstitialEvents& i_Global, const std::string& i_PlacementId, Callback i_Shown, Callback i_Open, Callback i_Close,
               FailCallback i_ShownFail);
};

class BannerEvents {
public:
    using Callback = AdCallbackList<>::Callback;
    using FailCallback = AdCallbackList<IAdNetworkError>::Callback;

    std::string PlacementId = k_PlacementNone;
    AdCallbackList<> ShownEvent;
    AdCallbackList<> HiddenEvent;
    AdCallbackList<IAdNetworkError> FailedEvent;
    AdCallbackList<> DestroyedEvent;

    void OnShown() const { ShownEvent.Raise(PlacementId); }
    void OnHidden() const { HiddenEvent.Raise(PlacementId); }
    void OnFailed(const IAdNetworkError& i_Error) const { FailedEvent.Raise(PlacementId, i_Error); }
    void OnDestroyed() const { DestroyedEvent.Raise(PlacementId); }

    // As RewardVideoEvents::Reset.
    void Reset(const BannerEvents& i_Global, const std::string& i_PlacementId, Callback i_Shown, Callback i_Hidden, FailCallback i_Failed,
               Callback i_Destroyed);
};

}  // namespace VarnokSDKSlim
