/*
 * Counts lost and won games through the game manager's events and slides the promotion panel in at
 * a level load, choosing an ad and a text as the panel turns visible. The two clip players share
 * VideoFiles, which decodes base64 text into a file in the data folder; the file's path then goes
 * to the video surface, which is told to prepare it. Their update starts playback once the surface
 * is prepared. Each player keeps the last state it saw, so a state change is reported once.
 */
#include "game/frame/CrossPromoVid.h"
#include "engine/core/WakeUp.h"

#include "engine/core/Log.h"
#include "engine/display/TextLabel.h"
#include "engine/display/VideoSurface.h"
#include "engine/services/Base64.h"
#include "engine/services/StorePage.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/AnalyticsManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/PersistentData.h"
#include "game/frame/StorageManager.h"

namespace VarnokSDKSlim {

using GameManagerV1::GameManagerBase;

namespace {
constexpr float k_SlideSeconds = 0.25f;

// Without a storage manager this counts as a later launch, so the panel may show.
bool isFirstLaunch() {
    auto* storage = StorageManager::Instance();
    return storage && storage->GameLaunchCount() == 1;
}
}  // namespace

// ---------------------------------------------------------------------------- CrossPromoVid

void CrossPromoVid::awake() {
    m_GameManager = engine::Scene::current().findObjectOfType<GameManager>(true);
    // The level events belong to the class, not to one object, and the handlers capture this. They
    // are therefore kept in m_LifeConnections, which onDestroy clears. Without a game manager the
    // panel ignores levels but start can still show it.
    if (m_GameManager) {
        m_LifeConnections += GameManagerBase::OnLevelStarted.connect([this] { setShown(false); });
        m_LifeConnections += GameManagerBase::OnLevelLoaded.connect([this] { levelLoadedCallback(); });
        m_LifeConnections += GameManagerBase::OnLevelFailedNoContinue.connect([this] { ++m_GameOverCounter; });
        m_LifeConnections += GameManagerBase::OnLevelCompleted.connect([this] { ++m_GameWonCounter; });
    }
    if (auto* close = m_CloseBtn.get()) m_LifeConnections += close->onClick.connect([this] { closeWindow(); });
    // Mixes the launch count into the seed; from the fixed seed alone every launch would draw the
    // same sequence of ads and texts.
    if (auto* storage = StorageManager::Instance()) m_PickState ^= static_cast<uint64_t>(storage->GameLaunchCount()) * 0xBF58476D1CE4E5B9ull;
}

void CrossPromoVid::onDestroy() {
    m_LifeConnections.clear();
    m_PlayConnections.clear();
}

void CrossPromoVid::start() {
    if (isFirstLaunch() && !ShowOnFirstLaunch)
        setShown(false);
    else
        show();
}

void CrossPromoVid::levelLoadedCallback() {
    // Until the player closes the panel, it comes back at each level load, except on the first
    // launch. After a close only the counters decide, each on its own: with both limits at 3, two
    // losses and two wins show nothing, while a third loss does.
    if ((!m_StartCounters && !isFirstLaunch()) || m_GameOverCounter >= ShowGameOverCountdown || m_GameWonCounter >= ShowGameWonCountdown) show();
}

bool CrossPromoVid::IsShown() const {
    auto* parent = m_Parent.get();
    return parent && parent->gameObject().activeSelf();
}

const AdConfiguration* CrossPromoVid::CurrentAd() const {
    if (m_CurrentAd < 0 || m_CurrentAd >= static_cast<int>(m_AdConfigs.size())) return nullptr;
    return &m_AdConfigs[static_cast<size_t>(m_CurrentAd)];
}

// Returns an index from 0 to i_Count - 1. A count of one or less gives 0 without advancing the
// state, so callers must rule out an empty list themselves. The unsigned products are meant to
// wrap.
int CrossPromoVid::pick(int i_Count) {
    if (i_Count <= 1) return 0;
    // splitmix64
    uint64_t z = (m_PickState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<int>(z % static_cast<uint64_t>(i_Count));
}

void CrossPromoVid::show() {
    m_GameOverCounter = 0;
    m_GameWonCounter = 0;
    // Turning this off makes the next level load show the panel again unless closeWindow has run
    // in between.
    m_StartCounters = false;
    setShown(true);
    auto* parent = m_Parent.get();
    // A slide already under way is left to finish, because restarting it would make the panel
    // jump.
    if (!parent || engine::Tweens::isTweening(parent)) return;
    // The resting place is recorded once, before the panel is first moved, so that later slides
    // end at the same spot. With a rest x of 300 the panel starts at -300 and moves to 300 in a
    // quarter of a second.
    if (!m_HasRestX) {
        m_RestX = parent->anchoredPosition().x;
        m_HasRestX = true;
    }
    const engine::Vec2 rest{m_RestX, parent->anchoredPosition().y};
    parent->setAnchoredPosition({-m_RestX, rest.y});
    engine::Tweens::anchoredMove(*parent, rest, k_SlideSeconds).setUnscaled(true);
}

void CrossPromoVid::closeWindow() {
    m_GameOverCounter = 0;
    m_GameWonCounter = 0;
    m_StartCounters = true;
    setShown(false);
}

// The listeners hear real changes only: hiding a hidden panel or showing a visible one raises
// nothing, and a visible panel keeps its ad and text.
void CrossPromoVid::setShown(bool i_Shown) {
    auto* parent = m_Parent.get();
    if (!parent) return;
    // Has to be read before setActive, which overwrites the old state.
    const bool was = parent->gameObject().activeSelf();
    parent->gameObject().setActive(i_Shown);
    if (!i_Shown) {
        if (was) CrossPromoClosedListeners.raise();
        return;
    }
    if (was) return;
    // With no ads the index is -1, CurrentAd returns null and the play button does nothing.
    m_CurrentAd = m_AdConfigs.empty() ? -1 : pick(static_cast<int>(m_AdConfigs.size()));
    if (!m_PromoTexts.empty())
        if (auto* text = m_Promotext.get()) text->setText(m_PromoTexts[static_cast<size_t>(pick(static_cast<int>(m_PromoTexts.size())))]);
    if (auto* video = m_VideoPlayer.get(); video && CurrentAd() && !CurrentAd()->VideoClip.empty())
        if (auto path = PersistentData::Folder().path(CurrentAd()->VideoClip)) video->setUrl(*path);
    // Drops the handlers of the previous showing; otherwise they would pile up and one click would
    // open the store page several times.
    m_PlayConnections.clear();
    if (auto* play = m_PlayBtn.get()) m_PlayConnections += play->onClick.connect([this] { onPlay(); });
    // The clip itself also works as a play button when its object carries a button.
    if (auto* video = m_VideoPlayer.get())
        if (auto* button = video->gameObject().getComponent<engine::Button>()) m_PlayConnections += button->onClick.connect([this] { onPlay(); });
    CrossPromoShownListeners.raise();
}

void CrossPromoVid::onPlay() {
    const AdConfiguration* ad = CurrentAd();
    if (!ad || ad->AndroidAppID.empty()) return;
    // The event is logged only after the store page was opened, so a failed attempt isn't counted.
    if (!engine::StorePage::openAppPage(ad->AndroidAppID)) return;
    if (auto* analytics = AnalyticsManager::Instance()) analytics->LogEvent("OpenCrossPromoUrlStore", ad->AndroidAppID, "None", 0);
}

// ------------------------------------------------------------------------------- VideoFiles

std::string VideoFiles::WriteBase64(const std::string& i_FileName, const std::string& i_Base64) {
    // Decoding comes first, so bad text leaves an earlier file with the same name untouched.
    const auto bytes = engine::decodeBase64(i_Base64, k_MaxVideoBytes);
    if (!bytes) {
        engine::Log::warn("video: the clip's text is not base64 of at most 4 MB; nothing is written");
        VideoFileListeners.raise("failed");
        return {};
    }
    const engine::DataFolder folder = PersistentData::Folder();
    const auto path = folder.path(i_FileName);
    if (!path || !folder.writeTextAtomic(i_FileName, *bytes)) {
        VideoFileListeners.raise("failed");
        return {};
    }
    VideoFileListeners.raise("written");
    return *path;
}

void VideoFiles::Watch(engine::VideoSurface* i_Player, int& io_LastState) {
    if (!i_Player) return;
    const int state = static_cast<int>(i_Player->state());
    if (state == io_LastState) return;
    // Stored before the events are raised, so a listener that leads back here does not get the
    // same state twice.
    io_LastState = state;
    if (i_Player->state() == engine::VideoDecoder::eState::Ready) VideoFileListeners.raise("opened");
    if (i_Player->state() == engine::VideoDecoder::eState::Failed) VideoFileListeners.raise("failed");
}

// ----------------------------------------------------------------------------- VideoAdPlayer

void VideoAdPlayer::start() {
    if (!VideoPlayer) VideoPlayer = gameObject().getComponentInChildren<engine::VideoSurface>(true);
    startRoutine(DownloadBase64());
}

engine::Routine VideoAdPlayer::DownloadBase64() {
    if (VideoAdUrlBase64.empty()) co_return;
    if (VideoAdUrlBase64.rfind("https://", 0) != 0) {
        engine::Log::warn("video: the clip's address is not an https address; nothing is downloaded");
        VideoFiles::VideoFileListeners.raise("failed");
        co_return;
    }
    if (!s_Fetch) {
        engine::Log::warn("video: downloads are not available here; the clip is not played");
        VideoFiles::VideoFileListeners.raise("failed");
        co_return;
    }
    // The answer can arrive after this component is gone. The callback therefore holds a Ref and
    // checks it, where a plain this would dangle.
    engine::Ref<VideoAdPlayer> self(this);
    s_Fetch(VideoAdUrlBase64, [self](bool i_Success, std::string i_Text) {
        if (auto* me = self.get()) me->DownloadCompleted(i_Success, i_Text);
    });
}

void VideoAdPlayer::DownloadCompleted(bool i_Success, const std::string& i_Text) {
    if (!i_Success) {
        engine::Log::warn("video: the clip could not be downloaded; the player stays idle");
        VideoFiles::VideoFileListeners.raise("failed");
        return;
    }
    const std::string path = VideoFiles::WriteBase64(k_AdName, i_Text);
    auto* player = VideoPlayer.get();
    // An empty path needs no event here, as WriteBase64 has already raised "failed".
    if (path.empty() || !player) return;
    player->setUrl(path);
    player->prepare();
}

void VideoAdPlayer::update() {
    auto* player = VideoPlayer.get();
    VideoFiles::Watch(player, m_LastState);
    // Runs on each update until the surface is prepared. A prepared clip that has stopped is
    // started again.
    if (!PlayWhenReady || !player || !player->isPrepared() || player->isPlaying()) return;
    if (gameObject().transform().childCount() > 0)
        if (auto* first = gameObject().transform().child(0)) first->gameObject().setActive(true);
    player->play();
}

// ------------------------------------------------------------------------ VideoAdPlayerChunks

void VideoAdPlayerChunks::start() { DownloadBase64Immediate(); }

void VideoAdPlayerChunks::DownloadBase64Immediate() {
    const std::string path = VideoFiles::WriteBase64(k_FileName, base64video);
    auto* player = VideoPlayer.get();
    if (path.empty() || !player) return;
    player->setUrl(path);
    player->prepare();
}

// Asks for an update in the two cases where update has work: a state change to report or a
// prepared clip to start. New work in update needs its condition added here too.
double VideoAdPlayerChunks::wakeUpIn() const {
    const engine::VideoSurface* player = VideoPlayer.get();
    return engine::wakeUpWhen(player && (static_cast<int>(player->state()) != m_LastState || (player->isPrepared() && !player->isPlaying())));
}

void VideoAdPlayerChunks::update() {
    auto* player = VideoPlayer.get();
    VideoFiles::Watch(player, m_LastState);
    if (player && player->isPrepared() && !player->isPlaying()) player->play();
}

void VideoAdPlayerChunks::OpenPersistentPath() { engine::Log::info("data folder: " + PersistentData::Root()); }

int VideoAdPlayerChunks::CreateBase64Chunks() {
    const engine::DataFolder folder = PersistentData::Folder();
    int written = 0;
    // The offset advances only after a full chunk has fitted, so it never passes the end and the
    // unsigned subtraction cannot wrap. The loop stops at the first failed write, and the result
    // counts the files written.
    for (size_t at = 0; written < k_MaxChunks && base64video.size() - at >= k_ChunkSize; at += k_ChunkSize) {
        if (!folder.writeTextAtomic("part_" + std::to_string(written) + ".txt", base64video.substr(at, k_ChunkSize))) break;
        ++written;
    }
    return written;
}

}  // namespace VarnokSDKSlim
