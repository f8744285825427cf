#pragma once
// Loading a level in the background with its activation held back, as a host loads the next
// level behind a loading screen. The front end registers the loader; game code asks for a level
// by name and lets it activate when the loading screen is done.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class LevelLoadOperation {
public:
    virtual ~LevelLoadOperation() = default;
    // 0..1; holds at 0.9 once everything is loaded and activation is held back.
    virtual float progress() const = 0;
    // True once the level has been switched to.
    virtual bool isDone() const = 0;
    // Set to let the loaded level replace the running one (the switch happens between frames).
    bool allowSceneActivation = false;
};

class LevelLoading {
public:
    using Loader = std::function<std::shared_ptr<LevelLoadOperation>(const std::string& i_Name)>;
    // Replaces the loader; an empty one makes every request fail.
    static void setLoader(Loader i_Loader) { loader() = std::move(i_Loader); }
    // Starts loading the named level; null when it cannot be loaded.
    static std::shared_ptr<LevelLoadOperation> loadAsync(const std::string& i_Name) {
        return loader() ? loader()(i_Name) : nullptr;
    }

private:
    static Loader& loader() {
        static Loader s_Loader;
        return s_Loader;
    }
};

}  // namespace engine
