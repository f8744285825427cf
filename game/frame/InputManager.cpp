/*
 * Turns the frame's typed keys into level and game resets, handling them in the order they
 * arrived.
 */
#include "game/frame/InputManager.h"

#include <algorithm>

#include "engine/ui/InputField.h"
#include "engine/ui/PointerInput.h"
#include "game/frame/GameManager.h"
#include "game/frame/StorageManager.h"

namespace VarnokSDKSlim {

void InputManager::update() {
    auto* input = engine::PointerInput::current();
    // Letters typed into a text field are text, not shortcuts.
    if (!input || engine::InputField::focused()) return;
    GameManager* game = GameManager::Instance();
    StorageManager* storage = StorageManager::Instance();
    // Matching is by case: 'R' and 'r' do different things, while 'E' and 'Q' do nothing. Several
    // keys in one frame each take effect.
    for (int key : input->keys()) {
        if (key == 'R') {
            game->ResetLevel();
        } else if (key == 'r') {
            game->ResetGame();
        } else if (key == 'e') {
            storage->SetCurrentLevel(storage->CurrentLevel() + 1);
            game->ResetGame();
        } else if (key == 'q') {
            // The level stops at 0: from 0 the step gives -1, which is raised back to 0, and the
            // game still resets.
            storage->SetCurrentLevel(std::max(storage->CurrentLevel() - 1, 0));
            game->ResetGame();
        }
    }
}

}  // namespace VarnokSDKSlim
