#pragma once
// The cross-promotion panel between levels: a looping clip of another app, a promotional line
// and a play button that opens that app's store page. It counts won and lost games, slides in at
// a level load once enough have gathered, and hides when the next level starts. The two player
// components write a base64 clip (downloaded, or kept in their data) to the data folder and play
// it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Button;
class RectTransform;
class TextLabel;
class VideoSurface;
}  // namespace engine

namespace VarnokSDKSlim {

class GameManager;

struct AdConfiguration {
    bool IOS = false;
    std::string IOSAppID;
    bool Android = true;
    std::string AndroidAppID;
    // File name of the clip in the data folder.
    std::string VideoClip;
};

class CrossPromoVid : public engine::Component {
public:
    static inline engine::Event<> CrossPromoShownListeners;
    static inline engine::Event<> CrossPromoClosedListeners;

    engine::Ref<engine::Button> m_PlayBtn;
    engine::Ref<engine::Button> m_CloseBtn;
    engine::Ref<engine::RectTransform> m_Parent;
    engine::Ref<engine::TextLabel> m_Promotext;
    engine::Ref<engine::VideoSurface> m_VideoPlayer;
    std::vector<std::string> m_PromoTexts;
    std::vector<AdConfiguration> m_AdConfigs;
    int m_GameOverCounter = 0;
    int m_GameWonCounter = 0;
    int m_CurrentAd = -1;  // index into m_AdConfigs
    engine::Ref<GameManager> m_GameManager;
    bool m_StartCounters = false;
    int ShowGameOverCountdown = 3;
    int ShowGameWonCountdown = 3;
    bool ShowOnFirstLaunch = false;

    void show();
    void closeWindow();
    void onPlay();
    bool IsShown() const;
    const AdConfiguration* CurrentAd() const;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void setShown(bool i_Shown);
    void levelLoadedCallback();
    // Its own draws, so whether the panel shows never changes the board's random numbers.
    int pick(int i_Count);
    engine::ConnectionList m_LifeConnections;
    engine::ConnectionList m_PlayConnections;
    uint64_t m_PickState = 0x9E3779B97F4A7C15ull;
    float m_RestX = 0;
    bool m_HasRestX = false;
};

// Writes base64 clips to the data folder: the one step both players share. Refuses text that is
// not base64 or decodes to more than k_MaxVideoBytes; the file is replaced atomically, so the
// player only ever sees a whole clip.
class VideoFiles {
public:
    static constexpr size_t k_MaxVideoBytes = 4u << 20;
    // "written", "opened" or "failed".
    static inline engine::Event<std::string> VideoFileListeners;

    // Full path of the written file, or empty (logged, "failed" raised).
    static std::string WriteBase64(const std::string& i_FileName, const std::string& i_Base64);
    // Raises "opened" or "failed" once per preparation as the player reports it.
    static void Watch(engine::VideoSurface* i_Player, int& io_LastState);
};

class VideoAdPlayer : public engine::Component {
public:
    static constexpr const char* k_AdName = "VideoAd.mp4";
    // Fetches a text over HTTPS and calls back on the main thread with (success, body). Set by the
    // front end to the engine's web requests; without it nothing is downloaded.
    using Fetch = std::function<void(const std::string& i_Url, std::function<void(bool, std::string)> i_Done)>;
    static inline Fetch s_Fetch;

    engine::Ref<engine::VideoSurface> VideoPlayer;
    bool PlayWhenReady = true;
    std::string VideoAdUrlBase64;
    std::string VideoAdUrlMP4;

    engine::Routine DownloadBase64();
    // The downloaded answer: writes and prepares the clip when the request succeeded.
    void DownloadCompleted(bool i_Success, const std::string& i_Text);

protected:
    void start() override;
    void update() override;

private:
    int m_LastState = 0;
};

class VideoAdPlayerChunks : public engine::Component {
public:
    static constexpr const char* k_FileName = "videoad.mp4";
    static constexpr size_t k_ChunkSize = 600000;
    static constexpr int k_MaxChunks = 5;

    engine::Ref<engine::VideoSurface> VideoPlayer;
    std::string base64video;

    void DownloadBase64Immediate();
    // Development commands: name the data folder in the log; split base64video into files.
    void OpenPersistentPath();
    int CreateBase64Chunks();

protected:
    void start() override;
    void update() override;
    double wakeUpIn() const override;

private:
    int m_LastState = 0;
};

}  // namespace VarnokSDKSlim
