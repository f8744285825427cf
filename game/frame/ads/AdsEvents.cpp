/*
 * Turns a network's textual error code into a number and prepares a callback bundle for each
 * advert request. The three Reset methods share one path: every list is emptied, refilled from the
 * matching global list and given the request's own callback last, then the placement is updated.
 */
#include "game/frame/ads/AdsEvents.h"

#include <charconv>

namespace VarnokSDKSlim {

IAdNetworkError::IAdNetworkError(const std::string& i_Code, std::string i_Description) : description(std::move(i_Description)) {
    int parsed = 0;
    const char* end = i_Code.data() + i_Code.size();
    const auto result = std::from_chars(i_Code.data(), end, parsed);
    // The whole text must be a number that fits an int: "12" gives 12, while "12a", an empty text
    // or an overflowing value gives 0.
    code = result.ec == std::errc() && result.ptr == end ? parsed : 0;
}

std::string IAdNetworkError::ToString() const { return std::to_string(code) + " : " + description; }

namespace {

template <class List>
void replaceWith(List& o_List, const List& i_Global, typename List::Callback i_Request) {
    // Clearing first drops the previous request's callbacks. The global ones are copied, so a
    // callback added to the global list later does not reach this bundle until its next Reset. The
    // two lists must be different objects, or the clear would empty the source as well.
    o_List.Clear();
    o_List.Append(i_Global);
    o_List.Add(std::move(i_Request));
}

void takePlacement(std::string& o_Placement, const std::string& i_PlacementId) {
    // With "None" the bundle keeps the placement of its earlier request.
    if (i_PlacementId != k_PlacementNone) o_Placement = i_PlacementId;
}

}  // namespace

void RewardVideoEvents::Reset(const RewardVideoEvents& i_Global, const std::string& i_PlacementId, SuccessCallback i_Success,
                              OpenCallback i_Open, CloseCallback i_Close, FailCallback i_Fail) {
    replaceWith(SuccessEvent, i_Global.SuccessEvent, std::move(i_Success));
    replaceWith(OpenEvent, i_Global.OpenEvent, std::move(i_Open));
    replaceWith(CloseEvent, i_Global.CloseEvent, std::move(i_Close));
    replaceWith(FailEvent, i_Global.FailEvent, std::move(i_Fail));
    takePlacement(PlacementId, i_PlacementId);
}

// The shown, open and close callbacks have the same type, so the compiler accepts them in a wrong
// order.
void InterstitialEvents::Reset(const InterstitialEvents& i_Global, const std::string& i_PlacementId, Callback i_Shown, Callback i_Open,
                               Callback i_Close, FailCallback i_ShownFail) {
    replaceWith(ShownEvent, i_Global.ShownEvent, std::move(i_Shown));
    replaceWith(OpenEvent, i_Global.OpenEvent, std::move(i_Open));
    replaceWith(CloseEvent, i_Global.CloseEvent, std::move(i_Close));
    replaceWith(ShownFailEvent, i_Global.ShownFailEvent, std::move(i_ShownFail));
    takePlacement(PlacementId, i_PlacementId);
}

void BannerEvents::Reset(const BannerEvents& i_Global, const std::string& i_PlacementId, Callback i_Shown, Callback i_Hidden,
                         FailCallback i_Failed, Callback i_Destroyed) {
    replaceWith(ShownEvent, i_Global.ShownEvent, std::move(i_Shown));
    replaceWith(HiddenEvent, i_Global.HiddenEvent, std::move(i_Hidden));
    replaceWith(FailedEvent, i_Global.FailedEvent, std::move(i_Failed));
    replaceWith(DestroyedEvent, i_Global.DestroyedEvent, std::move(i_Destroyed));
    takePlacement(PlacementId, i_PlacementId);
}

}  // namespace VarnokSDKSlim
