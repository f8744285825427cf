#pragma once
// Desktop backend of the store page service: the system's browser through SDL_OpenURL.
#include "engine/services/StorePage.h"

namespace engine {

class SdlUrlOpener final : public UrlOpener {
public:
    bool openUrl(const std::string& i_Url) override;
};

}  // namespace engine
