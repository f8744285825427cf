#pragma once
// The banner's size on screen, the background panel laid under a shown banner, and the service
// that answers the banner's height in canvas units.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/frame/Singleton.h"

namespace engine {
class Canvas;
class RectTransform;
class Sprite;
}  // namespace engine

namespace VarnokSDKSlim {

// Banner height in pixels for a screen: 32, 50 or 90 density-independent units by the screen's
// height (up to 400, up to 720, above 720 units), times dpi / 160, rounded.
int BannerHeightPixels(float i_Dpi, int i_ScreenHeightPixels);
// The same for the current screen.
int BannerHeightPixels();

class AdsBannerBgPanel : public engine::Component {
public:
    // Raised whenever the panel is shown or hidden.
    static inline engine::Event<> StateUpdatedListeners;

    engine::Ref<engine::Sprite> BannerBgPanelImage;
    engine::Ref<engine::RectTransform> m_Rect;
    engine::Ref<engine::Canvas> m_AdsCanvas;

    ~AdsBannerBgPanel() override;

    bool IsBannerShown() const { return m_IsBannerShown; }

protected:
    // Hides the image; follows the banner only when the advertising manager asks for the panel.
    void awake() override;
    // Follows screen size changes while a banner is shown.
    void update() override;
    double wakeUpIn() const override;
    void onDestroy() override;

private:
    void bannerShownCallback();
    void bannerHiddenCallback();
    void setImageVisible(bool i_Visible);
    void unsubscribe();

    bool m_IsBannerShown = false;
    int m_OldWidth = 0;
    int m_Oldheight = 0;
    uint64_t m_ShownId = 0;
    uint64_t m_HiddenId = 0;
    engine::Connection m_RemoteConfigConnection;
};

class BannerHelpManager : public Singleton<BannerHelpManager> {
public:
    // 0 without a banner, else the banner's height in units of i_Canvas.
    float GetBannerSize(const engine::Canvas& i_Canvas) const;
    bool IsHaveBanner() const { return m_IsHaveBanner; }

protected:
    void onEnable() override;

private:
    bool m_IsHaveBanner = false;
};

}  // namespace VarnokSDKSlim
