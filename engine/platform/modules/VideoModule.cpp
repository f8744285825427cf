#include "engine/platform/modules/VideoModule.h"

#include <atomic>
#include <thread>

#include "engine/platform/modules/LoadableModule.h"
#include "engine/platform/modules/ModuleEntries.h"

namespace engine {

namespace {

using Create = VideoDecoder* (*)(int);

// What a loader thread hands back; shared, so a decoder let go while its module loads does not
// wait for the loader.
struct ModuleLook {
    std::atomic<bool> done{false};
    Create create = nullptr;
    std::string why;
    bool first = false;
    void look() {
        create = reinterpret_cast<Create>(LoadableModule::entry(MERGE_VIDEO_MODULE, MERGE_VIDEO_ENTRY, why, first));
        done.store(true, std::memory_order_release);
    }
};

// Stands in for the module's decoder until a clip is first moved on: a clip that is prepared
// but never shown (the promotion panel on a first launch) loads no decoder at all. The window
// (threaded) loads the module on a thread of its own and stays Opening meanwhile; headless runs
// load it inside advance(), where the sliced decoder opens its file anyway, so they repeat exactly.
class LazyVideoDecoder final : public VideoDecoder {
public:
    explicit LazyVideoDecoder(bool i_Threaded) : m_Threaded(i_Threaded) {}

    void open(const std::string& i_Path) override {
        m_Path = i_Path;
        if (m_Decoder) return m_Decoder->open(i_Path);
        m_State = m_ModuleMissing ? eState::Failed : eState::Opening;
    }
    void close() override {
        if (m_Decoder) return m_Decoder->close();
        m_State = eState::Idle;
    }
    eState state() const override { return m_Decoder ? m_Decoder->state() : m_State; }

    bool advance(double i_Seconds, Image& io_Frame) override {
        if (!m_Decoder) {
            if (m_State != eState::Opening || !load()) return false;
            m_Decoder->open(m_Path);
        }
        return m_Decoder->advance(i_Seconds, io_Frame);
    }

private:
    bool load() {
        if (!m_Look) {
            m_Look = std::make_shared<ModuleLook>();
            if (m_Threaded)
                std::thread([look = m_Look] { look->look(); }).detach();
            else
                m_Look->look();
        }
        if (!m_Look->done.load(std::memory_order_acquire)) return false;
        VideoDecoder* made = m_Look->create ? m_Look->create(m_Threaded ? 1 : 0) : nullptr;
        if (m_Look->first) LoadableModule::logOutcome("video", MERGE_VIDEO_MODULE, made != nullptr, m_Look->why);
        if (!made) {
            m_ModuleMissing = true;
            m_State = eState::Failed;
            return false;
        }
        m_Decoder.reset(made);
        return true;
    }

    const bool m_Threaded;
    std::string m_Path;
    eState m_State = eState::Idle;
    bool m_ModuleMissing = false;
    std::shared_ptr<ModuleLook> m_Look;
    std::unique_ptr<VideoDecoder> m_Decoder;
};

}  // namespace

VideoPlayback::Factory VideoModuleFactory(bool i_Threaded) {
    return [i_Threaded] { return std::make_unique<LazyVideoDecoder>(i_Threaded); };
}

}  // namespace engine
