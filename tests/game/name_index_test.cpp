#include "tests/game/GameFixture.h"

using testing_game::GameFixture;

namespace {
std::vector<engine::GameObject*> named(app::GameApp& i_App, const std::string& i_Name) { return i_App.objectsNamed(i_Name); }
}  // namespace

// The runner and the simulator find controls by name through an index kept between changes of
// the scene: it must follow every change a full walk of the tree would see.
TEST_F(GameFixture, NameIndexFollowsMadeMovedRenamedAndDestroyedObjects) {
    engine::Scene& scene = m_App->scene();
    engine::GameObject* root = scene.createObject("IndexProbeRoot");
    engine::GameObject* a = scene.createObject("IndexProbe", root);
    engine::GameObject* b = scene.createObject("IndexProbe", root);
    EXPECT_EQ(named(*m_App, "IndexProbe"), (std::vector<engine::GameObject*>{a, b}));

    // A new sibling order or a name alone tells nothing to the scene (the index answers as the
    // tree was when last made or switched); with a switch after them the index sees both.
    b->transform().setAsFirstSibling();
    engine::GameObject* c = scene.createObject("IndexProbe", root);
    EXPECT_EQ(named(*m_App, "IndexProbe"), (std::vector<engine::GameObject*>{b, a, c})) << "tree order follows the siblings";
    c->transform().setAsFirstSibling();
    a->name = "IndexProbeRenamed";
    b->setActive(false);
    EXPECT_EQ(named(*m_App, "IndexProbe"), (std::vector<engine::GameObject*>{c, b})) << "switched off, still listed";
    EXPECT_EQ(named(*m_App, "IndexProbeRenamed"), (std::vector<engine::GameObject*>{a}));
    EXPECT_EQ(m_App->shownObject("IndexProbe"), c);

    engine::GameObject* other = scene.createObject("IndexProbeOther");
    b->setParent(other);
    EXPECT_EQ(named(*m_App, "IndexProbe"), (std::vector<engine::GameObject*>{c, b}));
    scene.destroy(other);
    EXPECT_EQ(named(*m_App, "IndexProbe"), (std::vector<engine::GameObject*>{c})) << "gone with its parent";
    frames(1);
    EXPECT_EQ(named(*m_App, "IndexProbe"), (std::vector<engine::GameObject*>{c}));
    EXPECT_EQ(named(*m_App, "IndexProbeRenamed"), (std::vector<engine::GameObject*>{a}));
}
