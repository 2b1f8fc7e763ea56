/*
 * Runs the map editor frame by frame: update() turns keys and mouse into strokes, item edits and
 * camera moves, and onGui() draws the overlay, the strip and the panel from the same state. Edits
 * go through the MapDocument in doc_. A stroke or item drag lasts from press to release, so
 * finishGesture() runs before undo, redo, a ride or a change of map. save(), saveAs() and back()
 * put their questions by setting ask_, which dialogs() turns into a popup. While a ride is active,
 * update() and onGui() leave the editing parts alone.
 */
#include "editor/TerrainEditorTool.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "editor/EditorRide.h"
#include "editor/PanelText.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/ImGuiModule.h"
#include "game/MapCatalogue.h"
#include "game/RunContext.h"
#include "level/ItemPalette.h"
#include "level/MapName.h"
#include "level/SceneEditor.h"
#include "level/Terrains.h"

DR_COMPONENT(TerrainEditorTool);

namespace {

// The row's outer edges, not block centres: half a block is taken off the first centre. The camera
// limits, the strip's scale and the ride's start all use them.
constexpr float kRowLeft = SceneEditor::kFirstX - SceneEditor::kBlockWidth / 2;          // -18
constexpr float kRowRight = kRowLeft + SceneEditor::kBlockWidth * SceneEditor::kBlocks;  // 1182
constexpr float kStripHeight = 90;   // px of the overview strip
constexpr float kPickRadius = 1.2f;  // world units around an item's origin that grab it
constexpr float kRowButton = 130;    // px, each of the row's three buttons

ImU32 rgba(int r, int g, int b, int a = 255) {
    return IM_COL32(r, g, b, a);
}

}  // namespace

void TerrainEditorTool::onStart() {
    auto* editor = getComponent<SceneEditor>();
    // Without a SceneEditor doc_ stays null, so editing() is false and edit(), create(), update()
    // and onGui() return at once.
    if (!editor) {
        eng::log::error("TerrainEditorTool: no SceneEditor on \"" + node().path() + "\"");
        return;
    }
    editor->editing = true;
    camera_ = eng::Camera::main(scene());
    if (auto* gui = engine().module<eng::ImGuiModule>()) gui->activate();  // the panels are wanted now
    doc_ = std::make_unique<MapDocument>(*editor, MapFolder::of(engine()));
    // No map named: the workshop (MapWorkshop) lets the player pick or make one.
    const std::string& name = RunContext::of(engine()).editMap;
    if (!name.empty() && !edit(name)) eng::log::error("Terrain editor: " + doc_->message());
}

bool TerrainEditorTool::edit(const std::string& name) {
    if (!doc_) return false;
    // The gesture ends while the old map is still open, so its step belongs to the map it was made
    // on.
    finishGesture();
    // A failed open skips started(): editing_, ask_, the save-as name and the camera keep their
    // values.
    if (!doc_->open(name)) return false;
    started(name);
    return true;
}

bool TerrainEditorTool::create(const std::string& name, MapProfile::Kind profile, uint64_t seed) {
    if (!doc_) return false;
    finishGesture();
    if (!doc_->create(name, profile, seed)) return false;
    started(name);
    return true;
}

void TerrainEditorTool::started(const std::string& name) {
    editing_ = true;
    ask_ = Ask::None;
    // The buffer takes 127 bytes and the terminator; a longer name is cut.
    std::snprintf(saveAs_, sizeof saveAs_, "%s", name.c_str());
    if (camera_) {  // the view at the start of the course
        eng::Vec3 p = camera_->node().position();
        // z is kept because pointer picking uses it as the distance to the row's plane.
        camera_->node().setPosition({0, doc_->groundAt(0) + 2, p.z});
    }
    eng::log::info("Terrain editor: " + doc_->message());
}

void TerrainEditorTool::leave() {
    // The order matters: the ride is given up first, the gesture is finished while the document is
    // open, and only then is the map closed. doc_ itself stays, ready for the next edit() or
    // create().
    if (ride_) ride_->abandon();
    ride_.reset();
    finishGesture();
    if (doc_) doc_->close();
    editing_ = false;
    ask_ = Ask::None;
}

void TerrainEditorTool::onDestroy() {
    if (ride_) ride_->abandon();
    if (doc_ && editing_ && doc_->dirty())
        eng::log::warning("Terrain editor: \"" + doc_->name() + "\" closed with changes that were not saved");
    doc_.reset();
}

bool TerrainEditorTool::riding() const {
    // A ride_ that is not active is normal: the object is kept after a ride and used again by the
    // next F5.
    return ride_ && ride_->active();
}

void TerrainEditorTool::update() {
    auto* in = engine().module<eng::Input>();
    if (!editing() || !in || !camera_) return;
    if (RunContext::of(engine()).editDemo) demo(*in);
    auto* gui = engine().module<eng::ImGuiModule>();
    if (riding()) {
        // During a ride only Esc is read here; editing keys, panning and the brush rest.
        if (in->getKeyDown("escape")) ride_->stop();
        return;
    }
    // A running stroke or item drag overrules the GUI's claim on the mouse, so the wheel still
    // zooms when the pointer crosses a panel on the way.
    bool overPanel = gui && gui->wantsMouse() && !stroking_ && dragItem_ < 0;
    eng::Vec2 m = in->mousePosition();
    // The row lies in the plane z = 0, so the distance from the camera is the negated camera z: at
    // z = -10 it is 10.
    eng::Vec3 w = camera_->screenToWorldPoint({m.x, m.y, -camera_->node().position().z});
    pointer_ = {w.x, w.y};
    // Typing in a text field must not undo, save or start a ride. keys() comes after the pointer
    // is read because F5 starts at pointer_, and view() comes before pointerButtons() so that
    // edits use the pointer of the moved camera.
    if (!(gui && gui->wantsKeyboard())) keys(*in);
    view(*in, overPanel);
    pointerButtons(*in, overPanel);
}

void TerrainEditorTool::keys(eng::Input& in) {
    bool ctrl = in.getKey("left ctrl") || in.getKey("right ctrl");
    bool shift = in.getKey("left shift") || in.getKey("right shift");
    if (ctrl && in.getKeyDown("z")) {
        // A stroke still going on becomes a history step first, so the undo takes back that stroke
        // and not the step before it.
        finishGesture();
        shift ? doc_->redo() : doc_->undo();
    }
    if (ctrl && in.getKeyDown("y")) {
        finishGesture();
        doc_->redo();
    }
    if (ctrl && in.getKeyDown("s")) save();
    if (in.getKeyDown("f5")) {
        finishGesture();
        // Made at the first F5 and kept for later rides until leave() drops it.
        if (!ride_) ride_ = std::make_unique<EditorRide>();
        std::string why;
        // The start is held 2 units inside the row, from -16 to 1180: a pointer at x = -50 starts
        // the ride at -16.
        if (!ride_->start(*doc_, *camera_, std::clamp(pointer_.x, kRowLeft + 2, kRowRight - 2), why))
            eng::log::warning(why);
    }
}

void TerrainEditorTool::pointerButtons(eng::Input& in, bool overPanel) {
    SceneEditor& editor = doc_->editor();
    // Without this, finishGesture() would send an end for a stroke the editor no longer has.
    if (stroking_ && !editor.stroking()) stroking_ = false;  // an undo ended it
    if (in.getMouseButtonDown(0) && !overPanel) {
        switch (mode) {
            case Mode::Brush:
                doc_->brush(pointer_, brushSize, brushStrength, 0);
                lastBrush_ = pointer_;
                stroking_ = true;
                break;
            case Mode::Place: {
                const auto& kinds = ItemPalette::kinds();
                // paletteKind is also a described field, so it can hold an index outside the
                // palette; such a press places nothing.
                if (paletteKind >= 0 && static_cast<size_t>(paletteKind) < kinds.size())
                    doc_->placeItem(kinds[static_cast<size_t>(paletteKind)], pointer_.x);
                break;
            }
            case Mode::Move:
                dragItem_ = doc_->itemNear(pointer_, kPickRadius);
                // The state before the drag is kept here and handed to the history on release, so
                // the whole drag is undone as one step.
                if (dragItem_ >= 0) dragBefore_ = doc_->snapshot();
                break;
            case Mode::Delete:
                if (int i = doc_->itemNear(pointer_, kPickRadius); i >= 0) doc_->deleteItem(i);
                break;
            case Mode::Mud:
                // Beside the row there is no piece and the index is negative, so the click does
                // nothing; on the row each click flips the piece between mud and plain ground.
                if (int p = MapDocument::pieceAt(pointer_.x); p >= 0) doc_->setMud(p, !doc_->isMud(p));
                break;
        }
        // Moves and the release are handled from the next frame on, after the press has been
        // applied.
        return;
    }
    // pointer_ is a world position, so the stroke also advances when the view pans or zooms under
    // a resting mouse. An unchanged position sends nothing.
    if (stroking_ && in.getMouseButton(0) && pointer_ != lastBrush_) {
        doc_->brush(pointer_, brushSize, brushStrength, 1);
        lastBrush_ = pointer_;
    }
    if (dragItem_ >= 0 && in.getMouseButton(0)) doc_->moveItem(dragItem_, pointer_.x, false);
    // The second test ends a gesture whose release was not seen here, such as a press and release
    // within the same frame.
    if (in.getMouseButtonUp(0) || !in.getMouseButton(0)) finishGesture();
}

void TerrainEditorTool::finishGesture() {
    // Does nothing when no gesture is running, so callers need not check first. A stroke ends at
    // the current pointer with state 2, and a drag hands over the snapshot taken at its press.
    if (stroking_) doc_->brush(pointer_, brushSize, brushStrength, 2);
    stroking_ = false;
    if (dragItem_ >= 0) doc_->record("move item", std::move(dragBefore_));
    dragItem_ = -1;
}

void TerrainEditorTool::view(eng::Input& in, bool overPanel) {
    eng::Camera& cam = *camera_;
    eng::Node& cn = cam.node();
    // World units per pixel. orthographicSize is half the view height: at 10 with 1000 px, one
    // pixel is 0.02 units and a drag of 50 px moves the view by 1 unit. The max keeps a view
    // without height from dividing by zero.
    float perPx = 2 * cam.orthographicSize / static_cast<float>(std::max(1, cam.pixelHeight()));
    bool panButton = in.getMouseButton(1) || in.getMouseButton(2);
    // Panning has to begin off the panels, but once begun it goes on over them until both buttons
    // are up.
    if ((in.getMouseButtonDown(1) || in.getMouseButtonDown(2)) && !overPanel) panning_ = true;
    if (!panButton) panning_ = false;
    eng::Vec3 p = cn.position();
    if (panning_) {
        eng::Vec2 d = in.mouseDelta();
        // The camera moves against the mouse, so the ground follows the pointer.
        p.x -= d.x * perPx;
        p.y -= d.y * perPx;
    }
    // The step grows with the view height, so panning looks equally fast at each zoom: with speed
    // 1.2, half height 10 and 1/60 s it is 0.4 units.
    float step = panSpeed * 2 * cam.orthographicSize * engine().time().deltaTime();
    if (in.getKey("left")) p.x -= step;
    if (in.getKey("right")) p.x += step;
    if (in.getKey("up")) p.y += step;
    if (in.getKey("down")) p.y -= step;
    cn.setPosition(p);
    float wheel = in.mouseScroll().y;
    if (wheel != 0 && !overPanel) {
        // Zoom about the pointer: the world point under it stays there.
        eng::Vec2 before = pointer_;
        // One notch up takes a half height of 10 to 8.5, one notch down to about 11.8, within
        // minZoom and maxZoom.
        cam.orthographicSize = std::clamp(cam.orthographicSize * std::pow(0.85f, wheel), minZoom, maxZoom);
        eng::Vec2 m = in.mousePosition();
        eng::Vec3 after = cam.screenToWorldPoint({m.x, m.y, -cn.position().z});
        eng::Vec3 q = cn.position();
        // With the camera at x = 0 and the pointer at 5, zooming from 10 to 8.5 puts 4.25 under
        // the pointer; moving the camera by 0.75 brings 5 back.
        cn.setPosition({q.x + before.x - after.x, q.y + before.y - after.y, q.z});
    }
    clampView();
    // The camera may have moved since update() read the pointer, and pointerButtons() and the
    // drawing need the position in the final view.
    eng::Vec2 m = in.mousePosition();
    eng::Vec3 w = cam.screenToWorldPoint({m.x, m.y, -cn.position().z});
    pointer_ = {w.x, w.y};
}

void TerrainEditorTool::clampView() {
    eng::Node& cn = camera_->node();
    eng::Vec3 p = cn.position();
    // The limits hold the view's centre, not its edges, so at either end half the view can look
    // past the row.
    p.x = std::clamp(p.x, kRowLeft, kRowRight);
    p.y = std::clamp(p.y, -40.0f, 80.0f);
    cn.setPosition(p);
}

void TerrainEditorTool::demo(eng::Input& in) {
    // Presses at the view's centre on frame 3, then drags upward by 6 px a frame; it never lets go, so the
    // picture shows the stroke going on.
    ++demoFrame_;
    eng::Vec2 centre{static_cast<float>(camera_->pixelWidth()) * 0.5f,
                     static_cast<float>(camera_->pixelHeight()) * 0.5f};
    if (demoFrame_ == 2) {
        // The pointer is set at the height of the ground, not the middle of the view, one frame
        // before the press. started() has put the camera at x = 0, which is why groundAt(0) fits.
        eng::Vec3 s = camera_->worldToScreenPoint({camera_->node().position().x, doc_->groundAt(0), 0});
        centre.y = s.y;
        in.injectMousePosition(centre);
    } else if (demoFrame_ == 3) {
        in.injectMouseButton(0, true);
    } else if (demoFrame_ > 3 && demoFrame_ < 40) {
        // Frames 4 to 39 make 36 moves, 216 px in all.
        in.injectMouseMove({0, 6});
    }
}

// --- drawing ---------------------------------------------------------------------------------------------

ImVec2 TerrainEditorTool::toScreen(eng::Vec2 world) const {
    eng::Vec3 s = camera_->worldToScreenPoint({world.x, world.y, 0});
    // The camera counts y up from the bottom and ImGui down from the top: with 720 px, 700 becomes
    // 20.
    return {s.x, static_cast<float>(camera_->pixelHeight()) - s.y};
}

void TerrainEditorTool::onGui() {
    auto* gui = engine().module<eng::ImGuiModule>();
    if (!gui || !gui->frameActive() || !editing() || !camera_) return;
    if (riding()) {
        ridePanel();
        return;
    }
    overlay();
    overview();
    panel();
}

void TerrainEditorTool::overlay() {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    SceneEditor& editor = doc_->editor();
    float pxPerUnit = static_cast<float>(camera_->pixelHeight()) / (2 * camera_->orthographicSize);

    // The items, marked while they can be grabbed.
    if (mode == Mode::Move || mode == Mode::Delete) {
        // A dragged item stays the marked one even when the pointer gets ahead of it; otherwise it
        // is the item a press would grab. The index is compared with positions in items().
        int near = dragItem_ >= 0 ? dragItem_ : doc_->itemNear(pointer_, kPickRadius);
        for (size_t k = 0; k < doc_->items().size(); ++k) {
            const auto& it = doc_->items()[k];
            if (!it.node) continue;
            eng::Vec3 p = it.node->position();
            ImVec2 s = toScreen({p.x, p.y});
            bool hot = static_cast<int>(k) == near;
            ImU32 c = hot ? (mode == Mode::Delete ? rgba(240, 60, 40) : rgba(255, 220, 60))
                          : rgba(255, 255, 255, 160);
            dl->AddRect({s.x - 7, s.y - 7}, {s.x + 7, s.y + 7}, c, 0, 0, hot ? 3.0f : 1.5f);
            if (hot) dl->AddText({s.x + 10, s.y - 20}, c, it.node->name().c_str());
        }
    }
    if (mode == Mode::Mud) {
        int p = MapDocument::pieceAt(pointer_.x);
        if (Terrains* t = editor.block(p)) {
            float x = t->node().position().x;
            // Two units either side of the block's origin are its edges. Screen y grows downward,
            // so the smaller y is the higher edge and the box starts 30 px above it.
            ImVec2 a = toScreen({x - 2, doc_->groundAt(x - 2)}), b = toScreen({x + 2, doc_->groundAt(x + 2)});
            dl->AddRectFilled({a.x, std::min(a.y, b.y) - 30}, {b.x, std::max(a.y, b.y) + 10},
                              doc_->isMud(p) ? rgba(60, 200, 90, 70) : rgba(120, 80, 40, 90));
        }
    }
    if (mode == Mode::Place) {
        float x = pointer_.x;
        // The marker stands on the ground below or above the pointer, since placing uses only the
        // pointer's x.
        ImVec2 g = toScreen({x, doc_->groundAt(x)});
        dl->AddLine({g.x, g.y - 40}, {g.x, g.y}, rgba(255, 255, 255, 200), 2);
        dl->AddCircleFilled(g, 4, rgba(255, 255, 255, 220));
    }
    if (mode != Mode::Brush) return;

    // The control points within reach (faint) and those the stroke holds (bright, sized by weight).
    float r = brushSize * 0.5f;
    // During a stroke the reach stays where the stroke began, and the moving pointer is drawn
    // separately.
    eng::Vec2 centre = stroking_ ? editor.strokeStart() : pointer_;
    // One piece more is taken on each side. Left of the row the index is negative and the max
    // turns it into the first piece.
    int lo = std::max(0, MapDocument::pieceAt(centre.x - r) - 1);
    int hi = std::min(SceneEditor::kBlocks - 1,
                      MapDocument::pieceAt(std::min(centre.x + r, kRowRight - 0.01f)) + 1);
    // A brush wholly left of the row would still get piece 0 from the line above; -1 leaves the
    // loop empty.
    if (MapDocument::pieceAt(centre.x + r) < 0 && centre.x + r < kRowLeft) hi = -1;
    for (int i = lo; i <= hi; ++i) {
        Terrains* t = editor.block(i);
        if (!t) continue;
        float x = t->node().position().x;
        for (int n = 0; n < 5; ++n) {
            eng::Vec2 p = t->GetPoint(n);
            // Points are relative to their block in x, so the block's x is added; their y is used
            // as it stands.
            ImVec2 at = toScreen({p.x + x, p.y});
            dl->AddCircleFilled(at, 3.5f, rgba(255, 255, 255, 150));
            dl->AddCircle(at, 3.5f, rgba(0, 0, 0, 120), 12, 1);
        }
    }
    for (const SetDataInfo& s : editor.picked()) {
        Terrains* t = editor.block(s.fatherNumber);
        if (!t) continue;
        eng::Vec2 p = t->GetPoint(s.number);
        ImVec2 at = toScreen({p.x + t->node().position().x, p.y});
        // A point's share of the brush strength sets its dot: noise 0.5 at strength 1 gives weight
        // 0.5 and a radius of 6.5 px. The lower bound avoids dividing by a strength of zero.
        float weight =
            std::clamp(std::fabs(s.noise) / std::max(0.001f, std::fabs(brushStrength)), 0.0f, 1.0f);
        dl->AddCircleFilled(at, 4 + 5 * weight, rgba(255, 140, 20, 235));
        dl->AddCircle(at, 4 + 5 * weight, rgba(90, 30, 0, 255), 16, 1.5f);
    }
    // The brush: its reach when it began, and the pointer.
    ImVec2 c = toScreen(centre);
    dl->AddCircle(c, r * pxPerUnit, rgba(255, 255, 255, 230), 64, 2.5f);
    dl->AddCircle(c, r * pxPerUnit + 1.5f, rgba(0, 0, 0, 120), 64, 1.0f);
    if (stroking_) {
        ImVec2 now = toScreen(pointer_);
        dl->AddLine(c, now, rgba(255, 200, 80, 200), 2);
        dl->AddCircle(now, r * pxPerUnit, rgba(255, 255, 255, 90), 64, 1.0f);  // where the pointer is now
        dl->AddCircleFilled(now, 4, rgba(255, 200, 80, 255));
    } else {
        dl->AddCircleFilled(c, 2.5f, rgba(255, 255, 255, 230));
    }
}

void TerrainEditorTool::overview() {
    ImGuiIO& io = ImGui::GetIO();
    float w = io.DisplaySize.x - 20;
    ImGui::SetNextWindowPos({10, io.DisplaySize.y - kStripHeight - 10});
    ImGui::SetNextWindowSize({w, kStripHeight});
    ImGui::SetNextWindowBgAlpha(0.55f);
    ImGui::Begin("overview", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImVec2 o = ImGui::GetCursorScreenPos();
    ImVec2 size = ImGui::GetContentRegionAvail();
    // Covers the whole strip to catch the mouse. It has to stay the last item submitted, because
    // IsItemActive() below asks about it; draw list calls are not items.
    ImGui::InvisibleButton("strip", size);
    SceneEditor& editor = doc_->editor();
    // The row's profile, scaled to the strip.
    float lo = 0, hi = 0;
    // Both bounds start at 0, so height 0 stays within the strip's range.
    for (int i = 0; i < SceneEditor::kBlocks; ++i)
        if (Terrains* t = editor.block(i))
            for (const eng::Vec2& p : t->points()) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    // At least 2 units, so a flat row neither divides by zero nor has tiny bumps blown up.
    float span = std::max(2.0f, hi - lo);
    // The row's ends map to the strip's ends, with x = 582 in the middle. Heights are flipped and
    // keep 4 px free at top and bottom.
    auto sx = [&](float x) { return o.x + (x - kRowLeft) / (kRowRight - kRowLeft) * size.x; };
    auto sy = [&](float y) { return o.y + size.y - 4 - (y - lo) / span * (size.y - 8); };
    ImDrawList* dl = ImGui::GetWindowDrawList();
    std::vector<ImVec2> line;
    line.reserve(SceneEditor::kBlocks * 4 + 1);
    for (int i = 0; i < SceneEditor::kBlocks; ++i) {
        Terrains* t = editor.block(i);
        if (!t) continue;
        float x = t->node().position().x;
        auto pts = t->points();
        // A block's first point continues the previous block's last one, so it is added only for
        // the first block drawn: four new points per block, as reserved above.
        for (size_t k = line.empty() ? 0 : 1; k < 5; ++k) line.push_back({sx(pts[k].x + x), sy(pts[k].y)});
        if (doc_->isMud(i))
            dl->AddRectFilled({sx(x - 2), o.y}, {sx(x + 2), o.y + size.y}, rgba(120, 80, 40, 90));
    }
    if (line.size() > 1)
        dl->AddPolyline(line.data(), static_cast<int>(line.size()), rgba(140, 220, 120), 0, 1.5f);
    for (const auto& it : doc_->items())
        if (it.node) {
            eng::Vec3 p = it.node->position();
            dl->AddCircleFilled({sx(p.x), sy(std::clamp(p.y, lo, lo + span))}, 2, rgba(255, 220, 90, 200));
        }
    // The view, and a click or drag on the strip moves it there.
    eng::Rect view = camera_->worldBounds();
    dl->AddRect({sx(view.x), o.y}, {sx(view.xMax()), o.y + size.y}, rgba(255, 255, 255, 220), 0, 0, 1.5f);
    if (ImGui::IsItemActive()) {
        // The inverse of sx. The mouse can leave the strip while held, so clampView() brings the
        // camera back to the row. Raising it by 0.4 of the half height puts the ground about 30%
        // up the view.
        float x = kRowLeft + (io.MousePos.x - o.x) / size.x * (kRowRight - kRowLeft);
        eng::Vec3 p = camera_->node().position();
        camera_->node().setPosition({x, doc_->groundAt(x) + camera_->orthographicSize * 0.4f, p.z});
        clampView();
    }
    ImGui::End();
}

void TerrainEditorTool::panel() {
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({440, 0}, ImGuiCond_FirstUseEver);
    const PanelText tr(engine());
    // The part after "###" is the window's id, so a new map name, language or change mark does not
    // make it a new window.
    std::string title = tr("地图编辑器") + " " + tr(doc_->name()) + (doc_->dirty() ? " *" : "") + "###editor";
    ImGui::Begin(title.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings);

    ImGui::TextUnformatted(tr("地形").c_str());
    if (ImGui::Button(tr.label("新建地形").c_str(), {kRowButton, 0})) doc_->createRow();
    ImGui::SameLine();
    if (ImGui::Button(tr.label("采用地形").c_str(), {kRowButton, 0})) doc_->adoptRow();
    ImGui::SameLine();
    if (ImGui::Button(tr.label("清除地形").c_str(), {kRowButton, 0})) doc_->clearRow();

    ImGui::Separator();
    // The button values 0 to 4 must follow the order of the Mode enum.
    int m = static_cast<int>(mode);
    ImGui::RadioButton(tr.label("笔刷").c_str(), &m, 0);
    ImGui::SameLine();
    ImGui::RadioButton(tr.label("放置").c_str(), &m, 1);
    ImGui::SameLine();
    ImGui::RadioButton(tr.label("移动").c_str(), &m, 2);
    ImGui::SameLine();
    ImGui::RadioButton(tr.label("删除").c_str(), &m, 3);
    ImGui::SameLine();
    ImGui::RadioButton(tr.label("泥地").c_str(), &m, 4);
    mode = static_cast<Mode>(m);
    // The slider's format comes from the catalogue: one that is not a single "%.1f" falls back to the source.
    std::string metres = tr("%.1f 米");
    // ImGui formats one float with this text, so another conversion would read a wrong argument.
    // "%.1f %%" is refused too, as it holds three percent signs.
    if (std::count(metres.begin(), metres.end(), '%') != 1 || metres.find("%.1f") == std::string::npos)
        metres = "%.1f 米";
    ImGui::SliderFloat(tr.label("笔刷大小").c_str(), &brushSize, 0.5f, 60, metres.c_str());
    ImGui::SliderFloat(tr.label("力度").c_str(), &brushStrength, 0.05f, 3, "%.2f");
    if (mode == Mode::Place) {
        const auto& kinds = ItemPalette::kinds();
        ImGui::BeginChild("palette", {0, 150}, true);
        for (size_t k = 0; k < kinds.size(); ++k) {
            // Hidden kinds are skipped, but k still counts through the full list, so paletteKind
            // fits the lookup in pointerButtons().
            if (kinds[k].mud || !kinds[k].offered) continue;
            if (ImGui::Selectable(tr.label(kinds[k].label).c_str(), paletteKind == static_cast<int>(k)))
                paletteKind = static_cast<int>(k);
        }
        ImGui::EndChild();
    }

    ImGui::Separator();
    const EditHistory& h = doc_->history();
    ImGui::BeginDisabled(h.undoSteps() == 0);
    // The count in the caption changes with each step; the fixed "###undo" id keeps it the same
    // button.
    if (ImGui::Button((tr("撤销") + " (" + std::to_string(h.undoSteps()) + ")###undo").c_str())) {
        finishGesture();
        doc_->undo();
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(h.redoSteps() == 0);
    if (ImGui::Button((tr("重做") + " (" + std::to_string(h.redoSteps()) + ")###redo").c_str())) {
        finishGesture();
        doc_->redo();
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button(tr.label("保存").c_str())) save();
    ImGui::SameLine();
    if (ImGui::Button(tr.label("导出").c_str())) exportMap();
    ImGui::SameLine();
    // This can close the map in the middle of the panel; leave() keeps the doc_ object, so the
    // lines below still have one to read.
    if (ImGui::Button(tr.label("返回").c_str())) back();
    ImGui::SetNextItemWidth(220);
    ImGui::InputText("##saveas", saveAs_, sizeof saveAs_);
    ImGui::SameLine();
    if (ImGui::Button(tr.label("另存为").c_str())) saveAs(saveAs_);
    // Passed through "%s" so that a percent sign in a message is not read as a format.
    if (!doc_->message().empty()) ImGui::TextWrapped("%s", tr(doc_->message()).c_str());

    ImGui::Separator();
    int piece = MapDocument::pieceAt(pointer_.x);
    char x[16], y[16], ground[16];
    std::snprintf(x, sizeof x, "%.2f", pointer_.x);
    std::snprintf(y, sizeof y, "%.2f", pointer_.y);
    std::snprintf(ground, sizeof ground, "%.2f", doc_->groundAt(pointer_.x));
    // The numbers are filled in before the lookup, so the catalogue gets the finished sentence.
    // tr() may return the temporary itself, so its result is used within this statement.
    ImGui::TextUnformatted(tr(eng::format("x {0}  y {1}  第 {2} 块  地面 {3}", x, y, piece, ground)).c_str());
    ImGui::PushTextWrapPos(0);  // the help wraps at the panel's edge in every language
    ImGui::TextDisabled("%s", tr("左键：当前工具  右键或中键拖动、方向键：平移  滚轮：缩放").c_str());
    ImGui::TextDisabled("%s", tr("Ctrl+Z 撤销  Ctrl+Y 重做  Ctrl+S 保存  F5 从指针处试骑").c_str());
    ImGui::PopTextWrapPos();
    // Called inside the panel's window because opening and beginning a popup must share the same
    // ImGui id scope.
    dialogs();
    ImGui::End();
}

std::string TerrainEditorTool::texts() {
    // The texts are run together because the font needs their characters, not the sentences. A new
    // text in the panel, a dialog or a message needs its characters here.
    std::string t =
        "地图编辑器地形新建地形采用地形清除地形笔刷放置移动删除泥地笔刷大小米力度撤销重做保存导出返回另存为第"
        "块地面"
        "左键：当前工具右键或中键拖动、方向键：平移滚轮：缩放从指针处试骑回到编辑器另存为新地图覆盖地图没保存"
        "的修改"
        "是游戏自带的地图，不能被覆盖。存成一张新地图：取消已经有叫的地图了。覆盖它吗？有没保存的修改。不保存"
        "就返回吗？"
        "不保存，返回已导出到没有导出正在导出上次保存的（没保存的修改不在里面）…"
        "“”";  // the quotes of the game's English texts (the messages of the map files)
    for (const ItemPalette::Kind& k : ItemPalette::kinds()) t += k.label;
    return t;
}

void TerrainEditorTool::save() {
    if (!doc_->builtIn()) {
        doc_->save();
        return;
    }
    // One of the game's own maps is never written over: it is saved under a name of the player's.
    std::snprintf(saveAs_, sizeof saveAs_, "%s", PanelText(engine())(doc_->name() + " 副本").c_str());
    ask_ = Ask::NewName;
}

void TerrainEditorTool::saveAs(const std::string& name) {
    // A name of the game's own maps skips the overwrite question and goes to the document without
    // leave to overwrite. The dialog reads the name from saveAs_, which both calls in the panel
    // and dialogs pass in.
    if (doc_->taken(name) && !MapCatalogue::isBuiltIn(name)) {
        ask_ = Ask::Overwrite;
        return;
    }
    doc_->saveAs(name);
}

void TerrainEditorTool::exportMap() {
    std::string name = doc_->name();
    std::filesystem::path file = MapCatalogue::exportFile(engine(), name);
    std::string why;
    std::weak_ptr<int> alive = alive_;
    MapDocument* doc = doc_.get();
    bool asked = MapCatalogue::exportMap(
        engine(), name, file, why, [alive, doc, name, file](const eng::WriteOutcome& o) {
            if (alive.expired()) return;
            doc->say(o.ok ? "已导出「" + name + "」到 " + file.string() : "没有导出：" + o.error);
        });
    // A refused export shows its reason at once; an accepted one reports through the callback,
    // which has its own copies of the name and path.
    if (!asked)
        doc_->say(why);
    else if (doc_->dirty())
        doc_->say("正在导出上次保存的「" + name + "」（没保存的修改不在里面）…");
}

void TerrainEditorTool::back() {
    if (doc_->dirty()) {
        ask_ = Ask::Unsaved;
        return;
    }
    leave();
}

void TerrainEditorTool::dialogs() {
    // Indexed by Ask, so the order must match that enum, and each string must equal the source
    // title given to tr.label() below, or the opened popup is not the one drawn.
    static constexpr const char* kIds[] = {"", "另存为新地图", "覆盖地图", "没保存的修改"};
    const PanelText tr(engine());
    // The popups go by their source titles ("###" ids): the same popup in every language.
    if (ask_ != Ask::None) {
        std::string id = "###" + std::string(kIds[static_cast<int>(ask_)]);
        if (!ImGui::IsPopupOpen(id.c_str())) ImGui::OpenPopup(id.c_str());
    }
    auto done = [&] {
        // Cleared along with closing, or the next frame would open the popup again.
        ask_ = Ask::None;
        ImGui::CloseCurrentPopup();
    };
    if (ImGui::BeginPopupModal(tr.label("另存为新地图").c_str(), nullptr,
                               ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(
            tr(eng::format("「{0}」是游戏自带的地图，不能被覆盖。", doc_->name())).c_str());
        ImGui::TextUnformatted(tr("存成一张新地图：").c_str());
        ImGui::SetNextItemWidth(260);
        ImGui::InputText("##newname", saveAs_, sizeof saveAs_);
        if (ImGui::Button(tr.label("保存").c_str())) {
            // done() must come first: saveAs() may set ask_ to Overwrite, and clearing it
            // afterwards would lose that question.
            done();
            saveAs(saveAs_);
        }
        ImGui::SameLine();
        if (ImGui::Button(tr.label("取消").c_str())) done();
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopupModal(tr.label("覆盖地图").c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(
            tr(eng::format("已经有叫「{0}」的地图了。覆盖它吗？", std::string(saveAs_))).c_str());
        if (ImGui::Button(tr.label("覆盖").c_str())) {
            done();
            // Goes to the document directly with overwriting allowed; the tool's own saveAs()
            // would ask again.
            doc_->saveAs(saveAs_, true);
        }
        ImGui::SameLine();
        if (ImGui::Button(tr.label("取消").c_str())) done();
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopupModal(tr.label("没保存的修改").c_str(), nullptr,
                               ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(
            tr(eng::format("「{0}」有没保存的修改。不保存就返回吗？", doc_->name())).c_str());
        if (ImGui::Button(tr.label("不保存，返回").c_str())) {
            done();
            leave();
        }
        ImGui::SameLine();
        if (ImGui::Button(tr.label("取消").c_str())) done();
        ImGui::EndPopup();
    }
}

// The pivot {0, 1} pins the window's lower left corner, so the self-sizing window grows upward
// from the edge.
void TerrainEditorTool::ridePanel() {
    // Bottom left: the HUD's levers and dials take the top of the view.
    ImGui::SetNextWindowPos({10, ImGui::GetIO().DisplaySize.y - 10}, ImGuiCond_Always, {0, 1});
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin(
        "ride", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    const PanelText tr(engine());
    ImGui::TextUnformatted(tr(eng::format("试骑「{0}」", doc_->name())).c_str());
    ImGui::TextDisabled("%s", tr("Esc：回到编辑器").c_str());
    ImGui::End();
}
