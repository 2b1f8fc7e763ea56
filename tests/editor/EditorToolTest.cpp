// The editor scene driven headless by injected pointer and key events, as a map author would work it: a
// stroke with the left button, Ctrl+Z, Ctrl+Y, Ctrl+S; then the game scene loads the saved map and the
// bike's spawn search finds the raised ground.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameTest.h"
#include "bike/MotoControl.h"
#include "editor/EditorRide.h"
#include "editor/MapDocument.h"
#include "editor/TerrainEditorTool.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/ImGuiModule.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"
#include "game/RunContext.h"
#include "level/ItemPalette.h"
#include "level/SceneEditor.h"
#include "level/Terrains.h"
#include "level/scene.h"

namespace {

// Each test sets the map name, loads the scene "Editor", runs a frame and then fetches the
// components from the node of that name. Input is injected and takes effect in the next frame, so
// each press, move and release below is followed by frames().
class EditorTool : public test::GameTest {
protected:
    void SetUp() override {
        eng::log::setEcho(false);
        // The folders are set before engine() is called. The test's own root is listed ahead of
        // the shipped assets, and saved maps go to a temporary folder instead of the player's.
        config.dataDir = data.path() / "data";
        config.assetRoots = {root.path(), DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = &GameTest::engine();
        input = &engine->addModule(std::make_unique<eng::Input>(*engine));
        engine->addModule(std::make_unique<eng::UiModule>());
        engine->addModule(std::make_unique<eng::ImGuiModule>(*engine, nullptr));
    }
    // The temporary folders are members of this class and are destroyed before those of the base
    // class, so the engine is dropped here, while its folders still exist. The log echo is
    // switched back on for the tests that follow.
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }
    /// The map the editor opens, as --edit NAME sets it.
    void edit(const std::string& name) { RunContext::of(*engine).editMap = name; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(0);
    }
    /// Puts the pointer over a world point.
    void pointAt(eng::Vec2 world) {
        // The conversion uses the camera as it is now. If the view pans or zooms afterwards, the
        // pointer keeps its place on the screen and lies over another world point. A scene with a
        // main camera must be loaded.
        auto* cam = eng::Camera::main(engine->scene());
        eng::Vec3 s = cam->worldToScreenPoint({world.x, world.y, 0});
        input->injectMousePosition({s.x, s.y});
    }
    void keys(std::initializer_list<const char*> names) {
        // All keys go down before the one frame runs, so that Ctrl and the letter are seen
        // together. The second frame lets the release be seen, and the same shortcut can then be
        // pressed again.
        for (const char* k : names) input->injectKey(k, true);
        frames(1);
        for (const char* k : names) input->injectKey(k, false);
        frames(1);
    }
    // The height of one point of a ground piece. The test must have set editor, and the row must
    // exist, since block() gives null after the row is cleared.
    float h(int piece, int point) const { return editor->block(piece)->GetPoint(point).y; }

    test::TempDir data, root;
    eng::Engine* engine = nullptr;
    eng::Input* input = nullptr;
    // Null until a test fills them after loading the scene. They belong to the scene, not to the
    // fixture.
    SceneEditor* editor = nullptr;
    TerrainEditorTool* tool = nullptr;
};

}  // namespace

TEST_F(EditorTool, AStrokeUndoRedoSaveThenTheGameRidesTheSavedMap) {
    edit("试驾");
    ASSERT_TRUE(engine->loadScene("Editor"));
    frames(1);
    eng::Node* holder = engine->scene().find("Editor");
    ASSERT_TRUE(holder);
    editor = holder->getComponent<SceneEditor>();
    tool = holder->getComponent<TerrainEditorTool>();
    ASSERT_TRUE(editor && tool && tool->document());
    ASSERT_TRUE(editor->hasRow()) << "a new map starts as a flat row";
    EXPECT_EQ(tool->document()->name(), "试驾");

    // Press on the ground at x = 0, drag up by one unit, let go.
    pointAt({0, 0});
    // The tool reads the pointer during a frame, so one has to pass before the press; otherwise
    // the stroke would start from the old position.
    frames(1);
    EXPECT_NEAR(tool->pointer().x, 0, 0.02f);
    input->injectMouseButton(0, true);
    frames(1);
    EXPECT_TRUE(editor->stroking());
    // The middle of piece i lies at x = 4i - 16, so x = 0 is point 2 of piece 4. The brush picks
    // that point and its two neighbours; point 0, two away, stays at 0 below.
    EXPECT_EQ(editor->picked().size(), 3u);
    // Four moves end at (1.2, 1.0). The ground rises by the vertical part, about 1, at the point
    // where the press began, and the whole drag is one undo step.
    for (int k = 1; k <= 4; ++k) {
        pointAt(
            {0.3f * static_cast<float>(k), 0.25f * static_cast<float>(k)});  // sideways too: only up counts
        frames(1);
    }
    input->injectMouseButton(0, false);
    frames(1);
    EXPECT_FALSE(editor->stroking());
    float raised = h(4, 2);
    // The tolerance is wide because the pointer travels through screen coordinates. The test that
    // calls the brush directly expects the same 0.9995 far more closely.
    EXPECT_NEAR(raised, 0.9995f, 0.03f);
    EXPECT_NEAR(h(4, 1), 0.4995f, 0.03f);
    EXPECT_EQ(h(4, 0), 0);
    EXPECT_EQ(tool->document()->history().undoSteps(), 1u);

    keys({"left ctrl", "z"});
    EXPECT_EQ(h(4, 2), 0);
    EXPECT_EQ(h(4, 1), 0);
    keys({"left ctrl", "y"});
    // Compared exactly: redo puts back the stored heights and does not work the stroke out again
    // from the pointer.
    EXPECT_EQ(h(4, 2), raised);

    // Pan with the right button: the view moves, the ground does not.
    float camX = eng::Camera::main(engine->scene())->node().position().x;
    pointAt({10, 0});
    frames(1);
    input->injectMouseButton(1, true);
    frames(1);
    // Dragging 200 px to the left pulls the ground along, so the camera moves right and its x
    // grows.
    input->injectMouseMove({-200, 0});
    frames(1);
    input->injectMouseButton(1, false);
    frames(1);
    EXPECT_GT(eng::Camera::main(engine->scene())->node().position().x, camX + 1);
    EXPECT_EQ(h(4, 2), raised);

    keys({"left ctrl", "s"});
    // The document counts as saved once the write has been asked for; the files are looked for
    // only after the writer has finished.
    EXPECT_FALSE(tool->document()->dirty()) << tool->document()->message();
    engine->writer().finish();  // the save lands off the frame
    EXPECT_TRUE(std::filesystem::exists(data.path() / "data/Maps/试驾.json"));
    EXPECT_TRUE(std::filesystem::exists(data.path() / "data/Maps/试驾Item.json"));

    // The game scene loads the saved map, spawns the bike above the raised ground and the run begins.
    GameData::MapName = "试驾";
    ASSERT_TRUE(engine->loadScene("GameScene"));
    // Loading and the start of the run spread over many frames. The loop gives them up to 900, and
    // the check after it reports a run that never began.
    for (int i = 0; i < 900 && GameControl::State != GameState::IN_GAME; ++i) frames(1);
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    auto* level = engine->scene().find("Game/Level")->getComponent<scene>();
    ASSERT_TRUE(level);
    // Looks for the ground at x = 0, where the stroke was made, so the height found must be the
    // raised one. The bike is then expected 8 units above it.
    eng::Vec2 ground = level->GetColliderPos({0, 0});
    EXPECT_NEAR(ground.y, raised, 1e-3f);
    auto* control = engine->scene().find("Game")->getComponent<GameControl>();
    ASSERT_TRUE(control->motoControl);
    EXPECT_NEAR(control->motoControl->node().position().y, raised + 8, 1e-3f);
}

TEST_F(EditorTool, F5RidesFromThePointerAndEscComesBackToTheSameViewAndHistory) {
    edit("试驾");
    ASSERT_TRUE(engine->loadScene("Editor"));
    frames(1);
    eng::Node* holder = engine->scene().find("Editor");
    editor = holder->getComponent<SceneEditor>();
    tool = holder->getComponent<TerrainEditorTool>();
    ASSERT_TRUE(editor && tool && tool->document());
    pointAt({12, 0});
    frames(1);
    input->injectMouseButton(0, true);
    frames(1);
    pointAt({12, 1});
    frames(1);
    input->injectMouseButton(0, false);
    frames(1);
    // x = 12 is the middle of piece 7, since 4 * 7 - 16 = 12. The stroke gives the ride a hill
    // that the untouched row does not have.
    float raised = h(7, 2);
    ASSERT_GT(raised, 0.5f);
    // Kept to compare exactly after the ride: the game moves cameras and changes the static game
    // state, and leaving must put all of it back.
    auto* cam = eng::Camera::main(engine->scene());
    eng::Vec3 view = cam->node().position();
    float zoom = cam->orthographicSize;
    GameState before = GameControl::State;

    // Begins before F5, so that errors from starting the ride, riding and leaving are all
    // collected and reported together after Esc.
    eng::log::Capture cap;
    keys({"f5"});
    ASSERT_TRUE(tool->riding());
    frames(30);
    EXPECT_FALSE(editor->TerrainTree->activeSelf()) << "the editor's trees hide while the game runs";
    EXPECT_FALSE(editor->ItemTree->activeSelf());
    MotoControl* bike = tool->ride()->bike();
    ASSERT_TRUE(bike);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);
    EXPECT_NEAR(bike->node().position().x, 12, 1.5f) << "from the pointer";
    EXPECT_GT(bike->node().position().y, raised - 0.5f) << "on the edited ground, not through it";
    EXPECT_LT(bike->node().position().y, raised + 3);
    // These references turn false once their node is destroyed. Plain pointers could not be tested
    // after the ride, because they would point at freed nodes.
    eng::Ref<eng::Node> course = tool->ride()->course();
    eng::Ref<eng::Node> bikeNode = &bike->node();
    ASSERT_TRUE(course);

    keys({"escape"});
    EXPECT_FALSE(tool->riding());
    for (const std::string& e : cap.texts(eng::log::Level::Error)) ADD_FAILURE() << e;
    EXPECT_FALSE(course);
    EXPECT_FALSE(bikeNode);
    EXPECT_EQ(cam->node().position(), view);
    EXPECT_EQ(cam->orthographicSize, zoom);
    EXPECT_EQ(GameControl::State, before);
    EXPECT_TRUE(editor->TerrainTree->activeSelf());
    EXPECT_TRUE(editor->ItemTree->activeSelf());
    // The ride adds no step of its own, so the next Ctrl+Z takes back the stroke made before it.
    EXPECT_EQ(tool->document()->history().undoSteps(), 1u);
    EXPECT_EQ(h(7, 2), raised);
    keys({"left ctrl", "z"});
    EXPECT_EQ(h(7, 2), 0);
}

// The test ride shows the game's HUD: its dials, gear number and time follow the bike being ridden (clutch
// out with E, throttle open with W, a shift with 2), and it goes with the ride.
TEST_F(EditorTool, TheTestRideShowsTheGamesHudDrivenByTheBike) {
    edit("仪表");
    ASSERT_TRUE(engine->loadScene("Editor"));
    frames(1);
    tool = engine->scene().find("Editor")->getComponent<TerrainEditorTool>();
    ASSERT_TRUE(tool && tool->document());
    pointAt({20, 0});
    frames(1);
    eng::log::Capture cap;
    keys({"f5"});
    ASSERT_TRUE(tool->riding());
    frames(240);  // the bike lands and settles
    // Held as a reference that can be tested once the ride is over and the node is gone.
    eng::Ref<eng::Node> hudNode = tool->ride()->hud();
    ASSERT_TRUE(hudNode);
    auto* hud = hudNode->getComponent<GameUIControl>();
    // Everything used through hud further down is checked here, so a renamed or unlinked widget
    // fails with a message instead of a crash.
    ASSERT_TRUE(hud && hud->GearText && hud->SpeedPointer && hud->RPMPointer && hud->throttle);
    eng::Node* play = hudNode->find("playGameUI");
    ASSERT_TRUE(play);
    EXPECT_TRUE(play->activeInHierarchy()) << "the play widgets show during the ride";
    EXPECT_FALSE(hudNode->find("playGameUI/exitButton")->activeSelf()) << "Esc leaves the ride, not a button";
    MotoControl* bike = tool->ride()->bike();
    ASSERT_TRUE(bike);
    EXPECT_EQ(hud->GearText->text, std::to_string(bike->getInformation().Gear));
    // Angles above 180 are folded to negative ones, so that a small turn clockwise can be
    // compared: 350 becomes -10.
    auto speedZ = [&] {
        float z = hud->SpeedPointer->localRotation().eulerZ();
        return z > 180 ? z - 360 : z;
    };
    EXPECT_LT(bike->getInformation().speedP, 1);
    EXPECT_NEAR(speedZ(), 0, 1) << "a standing bike's dial reads 0";

    // E stays down until after the shift and is released near the end; W is held for 12 frames
    // only.
    input->injectKey("e", true);  // the clutch out
    input->injectKey("w", true);  // the throttle opens step by step
    frames(12);
    input->injectKey("w", false);
    EXPECT_GT(hud->throttleOffsetValue(), 0.3f) << "the throttle gauge follows the opened throttle";
    frames(200);
    const float kmh = bike->getInformation().speedP;
    ASSERT_GT(kmh, 5) << "the bike rides off";
    // The dial turns 108 degrees clockwise at 120 and stops there: a speed of 60 gives -54, and
    // 150 still gives -108.
    EXPECT_NEAR(speedZ(), -std::min(kmh, 120.0f) / 120 * 108, 6) << "the dial shows the bike's speed";
    float rpmZ = hud->RPMPointer->localRotation().eulerZ();
    EXPECT_LT(rpmZ > 180 ? rpmZ - 360 : rpmZ, -5) << "the engine-speed dial shows the running engine";
    keys({"2"});
    frames(2);
    EXPECT_EQ(bike->getInformation().Gear, 2);
    EXPECT_EQ(hud->GearText->text, "2") << "the gear number follows a shift";
    auto* time = hudNode->find("time")->getComponent<eng::Text>();
    // rfind with start 0 asks whether the text begins with this prefix. The ride has lasted under
    // 500 frames, less than nine seconds at 60 a second, so the first number is still 0 while the
    // second has moved on.
    EXPECT_EQ(time->text.rfind("时间:0:", 0), 0u) << time->text;
    EXPECT_NE(time->text, "时间:0:0") << "the ride's time runs";
    input->injectKey("e", false);

    keys({"escape"});
    EXPECT_FALSE(tool->riding());
    EXPECT_FALSE(hudNode) << "the HUD goes with the ride";
    for (const std::string& e : cap.texts(eng::log::Level::Error)) ADD_FAILURE() << e;
}

TEST_F(EditorTool, ThePaletteZoomAndItemsWorkFromThePointer) {
    edit("物品");
    ASSERT_TRUE(engine->loadScene("Editor"));
    frames(1);
    eng::Node* holder = engine->scene().find("Editor");
    editor = holder->getComponent<SceneEditor>();
    tool = holder->getComponent<TerrainEditorTool>();
    ASSERT_TRUE(tool && tool->document());
    MapDocument& doc = *tool->document();
    // Press and release lie in separate frames, so the tool sees a button go down and come up;
    // both in one frame could cancel out.
    auto click = [&] {
        input->injectMouseButton(0, true);
        frames(1);
        input->injectMouseButton(0, false);
        frames(1);
    };

    // Zoom about the pointer: the world point under it stays under it.
    auto* cam = eng::Camera::main(engine->scene());
    pointAt({6, 3});
    frames(1);
    float zoom = cam->orthographicSize;
    // A wheel turn of 2 zooms in, which makes the orthographic size smaller. The pointer is not
    // injected again: the camera has to shift so that the same screen position still shows (6, 3).
    input->injectMouseWheel({0, 2});
    frames(1);
    EXPECT_LT(cam->orthographicSize, zoom);
    EXPECT_NEAR(tool->pointer().x, 6, 0.05f);
    EXPECT_NEAR(tool->pointer().y, 3, 0.05f);

    // Place a 500 prop where the pointer is, 1.3 above the ground whatever the pointer's height.
    tool->mode = TerrainEditorTool::Mode::Place;
    // The first kind of the palette, whose items sit 1.3 above the ground. The pointer's y of 3
    // must therefore not show in the item's position.
    tool->paletteKind = 0;
    pointAt({8, 3});
    frames(1);
    click();
    ASSERT_EQ(doc.items().size(), 1u);
    eng::Vec3 p = doc.items()[0].node->position();
    EXPECT_NEAR(p.x, 8, 0.05f);
    EXPECT_NEAR(p.y, 1.3f, 1e-3f);

    // Drag it to x = 4 in Move mode: one step for the whole drag.
    tool->mode = TerrainEditorTool::Mode::Move;
    pointAt({8, 1.3f});
    frames(1);
    input->injectMouseButton(0, true);
    frames(1);
    // Several moves within one press, to show that the drag is recorded once: placing and moving
    // make two steps, not five.
    for (float x : {7.0f, 6.0f, 5.0f, 4.0f}) {
        pointAt({x, 1.3f});
        frames(1);
    }
    input->injectMouseButton(0, false);
    frames(1);
    EXPECT_NEAR(doc.items()[0].node->position().x, 4, 0.05f);
    EXPECT_EQ(doc.history().undoSteps(), 2u);

    // Mud under the pointer, then delete the prop.
    tool->mode = TerrainEditorTool::Mode::Mud;
    pointAt({0, 0});
    frames(1);
    click();
    // x = 0 belongs to piece 4, the one in the middle of which the pointer stands.
    EXPECT_TRUE(doc.isMud(4));
    tool->mode = TerrainEditorTool::Mode::Delete;
    pointAt({4, 1.3f});
    frames(1);
    click();
    EXPECT_TRUE(doc.items().empty());
    // Four undos for the four edits: delete, mud, move and place. They lead back to the map as it
    // was opened, so it no longer counts as changed.
    for (int k = 0; k < 4; ++k) keys({"left ctrl", "z"});
    EXPECT_TRUE(doc.items().empty());
    EXPECT_FALSE(doc.isMud(4));
    EXPECT_FALSE(doc.dirty());
}

TEST_F(EditorTool, MoveAndDeleteTakeTheItemNearestThePointer) {
    // Two props 1 apart, both within the pick radius of a pointer between them: the nearer one is taken,
    // whichever of them was placed first.
    edit("两个");
    ASSERT_TRUE(engine->loadScene("Editor"));
    frames(1);
    tool = engine->scene().find("Editor")->getComponent<TerrainEditorTool>();
    ASSERT_TRUE(tool && tool->document());
    MapDocument& doc = *tool->document();
    const ItemPalette::Kind& prop = ItemPalette::kinds()[0];
    ASSERT_EQ(doc.placeItem(prop, 10), 0);
    ASSERT_EQ(doc.placeItem(prop, 11), 1);
    // Names are copied and used for the lookup, because deleting and undoing can change an item's
    // index and its node.
    const std::string atTen = doc.items()[0].node->name(), atEleven = doc.items()[1].node->name();
    // Looks an item up by name and gives -1000 when it is gone, a value far from every position
    // used here, so one comparison serves both modes.
    auto xOf = [&](const std::string& name) {
        for (const MapDocument::Item& it : doc.items())
            if (it.node && it.node->name() == name) return it.node->position().x;
        return -1000.0f;  // gone
    };
    // The names are held by reference; atTen and atEleven live until the end of the test.
    struct Case {
        TerrainEditorTool::Mode mode;
        float pointerX;
        const std::string& taken;
        const std::string& left;
    };
    const Case cases[] = {
        {TerrainEditorTool::Mode::Move, 10.7f, atEleven, atTen},
        {TerrainEditorTool::Mode::Move, 10.3f, atTen, atEleven},
        {TerrainEditorTool::Mode::Delete, 10.7f, atEleven, atTen},
        {TerrainEditorTool::Mode::Delete, 10.3f, atTen, atEleven},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.mode == TerrainEditorTool::Mode::Move ? "move" : "delete")
                                          << " at " << c.pointerX);
        const float leftX = xOf(c.left);
        tool->mode = c.mode;
        pointAt({c.pointerX, 1.3f});
        frames(1);
        input->injectMouseButton(0, true);
        frames(1);
        // Done in Delete mode as well: moving on with the button held must not remove or shift the
        // other item.
        pointAt({20, 1.3f});
        frames(1);
        input->injectMouseButton(0, false);
        frames(1);
        EXPECT_EQ(xOf(c.left), leftX) << "the farther item stays";
        EXPECT_NEAR(xOf(c.taken), c.mode == TerrainEditorTool::Mode::Move ? 20 : -1000, 0.05f);
        // One undo takes back the move or the deletion, so each case starts with the props at 10
        // and 11 again.
        ASSERT_TRUE(doc.undo());
        EXPECT_NEAR(xOf(atTen), 10, 1e-3f);
        EXPECT_NEAR(xOf(atEleven), 11, 1e-3f);
    }
}

TEST_F(EditorTool, ThePanelsButtonsWorkAndHoldThePointerFromTheBrush) {
    edit("面板");
    ASSERT_TRUE(engine->loadScene("Editor"));
    frames(2);
    editor = engine->scene().find("Editor")->getComponent<SceneEditor>();
    tool = engine->scene().find("Editor")->getComponent<TerrainEditorTool>();
    ASSERT_TRUE(tool && tool->document());
    // Injected positions count y from the bottom of the screen, while the panel is laid out from
    // the top, so the distance from the top is subtracted from the height.
    auto screenH = static_cast<float>(engine->screen().height());
    // "清除地形" (clear the row) is the third of the panel's first row of buttons, 130 px wide each: its
    // middle is at about (359, 76) px from the top left (the window 10 px in, its padding 8 px, 8 px
    // between).
    input->injectMousePosition({10 + 8 + 2 * (130 + 8) + 65, screenH - 76});
    frames(2);
    // The rest depends on this: were the pointer beside the panel, the press would reach the brush
    // and the checks would say nothing about the button.
    ASSERT_TRUE(engine->module<eng::ImGuiModule>()->wantsMouse()) << "the pointer is over the panel";
    input->injectMouseButton(0, true);
    frames(1);
    EXPECT_FALSE(editor->stroking()) << "a press on the panel is no stroke";
    input->injectMouseButton(0, false);
    frames(1);
    // The button acts on the release. The clearing is an ordinary step with its own label, and
    // Ctrl+Z brings the row back.
    EXPECT_FALSE(editor->hasRow());
    EXPECT_EQ(tool->document()->history().nextUndo(), "clear row");
    keys({"left ctrl", "z"});
    EXPECT_TRUE(editor->hasRow());
}
