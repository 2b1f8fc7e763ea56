/*
 * Draws the map list and the new-map form with ImGui and carries out what their buttons ask.
 * Opening and creating go through the TerrainEditorTool on the same node, renaming and deleting
 * through MapFolder, and exporting through MapCatalogue. Most buttons act during the frame they
 * are pressed, but renaming and deleting only set a flag, which questions turns into a popup.
 * Outcomes are reported through message_, and names_ is read again after a change to the set of
 * maps.
 */
#include "editor/MapWorkshop.h"

#include <imgui.h>

#include <cstdio>

#include "editor/PanelText.h"
#include "editor/TerrainEditorTool.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/ImGuiModule.h"
#include "game/MapCatalogue.h"
#include "level/MapFolder.h"

DR_COMPONENT(MapWorkshop);

namespace {

// A label's index is the number cast to MapProfile::Kind, so the order here must follow that enum.
// The loop in newMapForm counts to 3 on its own and has to change along with this list.
constexpr const char* kProfiles[] = {"平地", "起伏", "随机"};

}  // namespace

void MapWorkshop::onStart() {
    tool_.reset(getComponent<TerrainEditorTool>());
    if (auto* gui = engine().module<eng::ImGuiModule>()) gui->activate();  // the panels are wanted now
    // Without the tool the component stays, but onGui draws nothing and editMap and newMap return
    // false.
    if (!tool_) eng::log::error("MapWorkshop: no TerrainEditorTool on \"" + node().path() + "\"");
    std::snprintf(newName_, sizeof newName_, "%s", PanelText(engine())("新地图").c_str());
    refresh();
}

void MapWorkshop::refresh() {
    names_ = MapCatalogue::names(engine());
}

bool MapWorkshop::editMap(const std::string& name) {
    if (!tool_) return false;
    bool ok = tool_->edit(name);
    // Taken over on success and refusal alike, so the reason for a map that did not open can be
    // read on this panel.
    message_ = tool_->document()->message();
    return ok;
}

bool MapWorkshop::newMap(const std::string& name, MapProfile::Kind profile, uint64_t seed) {
    if (!tool_) return false;
    bool ok = tool_->create(name, profile, seed);
    message_ = tool_->document()->message();
    refresh();
    return ok;
}

bool MapWorkshop::renameMap(const std::string& from, const std::string& to) {
    if (MapCatalogue::isBuiltIn(from)) {
        message_ = "游戏自带的地图「" + from + "」不能改名。";
        return false;
    }
    // The target is checked as well as the source, before the folder is touched, so a player's map
    // cannot take the name of a built-in one.
    if (MapCatalogue::isBuiltIn(to)) {
        message_ = "「" + to + "」是游戏自带地图的名字。";
        return false;
    }
    std::string why;
    if (!MapFolder::of(engine()).rename(from, to, why)) {
        message_ = "没有改名：" + why + "。";
        return false;
    }
    // The popup passes selected_ itself as from, so this line must be built before selected_
    // changes. In the other order both names would read as the new one.
    message_ = "「" + from + "」改名为「" + to + "」。";
    selected_ = to;
    refresh();
    return true;
}

bool MapWorkshop::deleteMap(const std::string& name) {
    if (MapCatalogue::isBuiltIn(name)) {
        message_ = "游戏自带的地图「" + name + "」不能删除。";
        return false;
    }
    std::string why;
    if (!MapFolder::of(engine()).remove(name, why)) {
        message_ = "没有删除：" + why + "。";
        return false;
    }
    // Built before the selection is cleared, since name may be a reference to selected_ and would
    // then be empty.
    message_ = "已删除「" + name + "」。";
    selected_.clear();
    refresh();
    return true;
}

bool MapWorkshop::exportMap(const std::string& name) {
    std::filesystem::path file = MapCatalogue::exportFile(engine(), name);
    std::string why;
    // The write can finish after this component is gone, so the callback keeps a Ref and tests it
    // before touching message_.
    eng::Ref<MapWorkshop> self(this);
    bool asked =
        MapCatalogue::exportMap(engine(), name, file, why, [self, name, file](const eng::WriteOutcome& o) {
            if (self)
                self->message_ =
                    o.ok ? "已导出「" + name + "」到 " + file.string() : "没有导出：" + o.error + "。";
        });
    message_ = asked ? "正在导出「" + name + "」…" : why;
    return asked;
}

void MapWorkshop::backToMenu() {
    engine().loadScene("UIScene");
}

std::string MapWorkshop::texts() {
    return "地图工坊游戏自带我的地图编辑改名删除导出返回菜单新地图名字起始地形平地起伏随机种子创建确定取消"
           "不能被覆盖存成一张新保存已经有叫的了覆盖它吗没保存的修改不就返回是游戏正在上次里面到出错"
           "新名字和旧名字一样确定删除这不能撤销选一张在左边列表中点它";
}

void MapWorkshop::onGui() {
    auto* gui = engine().module<eng::ImGuiModule>();
    bool showing = tool_ && !tool_->editing();
    if (showing && !shownLast_) refresh();  // back from the editor: a map may have been saved as another
    // Stored before the early return, so frames spent in the editor are recorded as false. Placed
    // after it, the flag would stay true and the list would not be read again on the way back.
    shownLast_ = showing;
    if (!gui || !gui->frameActive() || !showing) return;
    const PanelText tr(engine());
    ImGuiIO& io = ImGui::GetIO();
    // The position is the middle of the display and the pivot {0.5, 0.5} puts the window's own
    // middle there. On a 1920 by 1080 display that is (960, 540), and the 620 wide window spans x
    // from 650 to 1270. The height of 0 set below lets ImGui fit it to the content.
    ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f}, ImGuiCond_Always,
                            {0.5f, 0.5f});
    ImGui::SetNextWindowSize({620, 0}, ImGuiCond_Always);
    ImGui::Begin((tr("地图工坊") + "###workshop").c_str(), nullptr,
                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove);
    list();
    ImGui::Separator();
    newMapForm();
    ImGui::Separator();
    if (ImGui::Button(tr.label("返回菜单").c_str())) backToMenu();
    if (!message_.empty()) ImGui::TextWrapped("%s", tr(message_).c_str());
    questions();
    ImGui::End();
}

void MapWorkshop::list() {
    const PanelText tr(engine());
    ImGui::BeginChild("maps", {0, 220}, true);
    for (const std::string& name : names_) {
        // The game's own maps show by their names in the player's language; the id is the map's name.
        const bool builtIn = MapCatalogue::isBuiltIn(name);
        std::string row = (builtIn ? tr(name) + tr("（游戏自带）") : name) + "###" + name;
        if (ImGui::Selectable(row.c_str(), selected_ == name, ImGuiSelectableFlags_AllowDoubleClick)) {
            selected_ = name;
            // With AllowDoubleClick the row also reports the second click, so the first selects
            // and the second opens. editMap leaves names_ alone, which keeps name and the loop
            // valid; an action that calls refresh must not run in here.
            if (ImGui::IsMouseDoubleClicked(0)) editMap(name);
        }
    }
    ImGui::EndChild();
    bool chosen = !selected_.empty();
    // Renaming and deleting are offered only for a player's map. renameMap and deleteMap test this
    // again, as they are public and can be called without the panel.
    bool mine = chosen && !MapCatalogue::isBuiltIn(selected_);
    ImGui::BeginDisabled(!chosen);
    if (ImGui::Button(tr.label("编辑").c_str())) editMap(selected_);
    ImGui::SameLine();
    if (ImGui::Button(tr.label("导出").c_str())) exportMap(selected_);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!mine);
    if (ImGui::Button(tr.label("改名").c_str())) {
        // Starts the field from the current name, cut to what the buffer holds, so whatever was
        // typed for an earlier rename is dropped.
        std::snprintf(renameTo_, sizeof renameTo_, "%s", selected_.c_str());
        askRename_ = true;
    }
    ImGui::SameLine();
    if (ImGui::Button(tr.label("删除").c_str())) askDelete_ = true;
    ImGui::EndDisabled();
    if (!chosen) ImGui::TextDisabled("%s", tr("选一张地图：在上面的列表中点它。").c_str());
}

void MapWorkshop::newMapForm() {
    const PanelText tr(engine());
    ImGui::TextUnformatted(tr("新地图").c_str());
    ImGui::SetNextItemWidth(260);
    ImGui::InputText(tr.label("名字").c_str(), newName_, sizeof newName_);
    ImGui::TextUnformatted(tr("起始地形：").c_str());
    for (int k = 0; k < 3; ++k) {
        ImGui::SameLine();
        ImGui::RadioButton(tr.label(kProfiles[k]).c_str(), &profile_, k);
    }
    if (profile_ == static_cast<int>(MapProfile::Kind::Random)) {
        ImGui::SetNextItemWidth(160);
        ImGui::InputInt(tr.label("种子").c_str(), &seed_);
    }
    // The seed goes through uint32_t first so that a negative entry is not sign-extended: -1
    // becomes 4294967295, not the largest 64-bit number. It is passed for every profile, though
    // its field shows only for the random one.
    if (ImGui::Button(tr.label("创建").c_str()))
        newMap(newName_, static_cast<MapProfile::Kind>(profile_),
               static_cast<uint64_t>(static_cast<uint32_t>(seed_)));
}

// OpenPopup and BeginPopupModal run at the same level of ImGui's ID stack, which they need to mean
// the same popup. A flag stays set until a button answers, so a popup closed in some other way is
// opened again on a later frame.
void MapWorkshop::questions() {
    const PanelText tr(engine());
    // The popups go by ids of their own ("###"): the same popup in every language.
    if (askDelete_ && !ImGui::IsPopupOpen("###delete")) ImGui::OpenPopup("###delete");
    if (askRename_ && !ImGui::IsPopupOpen("###rename")) ImGui::OpenPopup("###rename");
    if (ImGui::BeginPopupModal((tr("删除地图") + "###delete").c_str(), nullptr,
                               ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(tr(eng::format("确定删除「{0}」吗？这不能撤销。", selected_)).c_str());
        if (ImGui::Button(tr.label("删除").c_str())) {
            deleteMap(selected_);
            askDelete_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button(tr.label("取消").c_str())) {
            askDelete_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopupModal((tr("地图改名") + "###rename").c_str(), nullptr,
                               ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(tr(eng::format("「{0}」的新名字：", selected_)).c_str());
        ImGui::SetNextItemWidth(260);
        ImGui::InputText("##renameTo", renameTo_, sizeof renameTo_);
        if (ImGui::Button(tr.label("确定").c_str())) {
            // The popup closes whether or not the rename went through, and a refusal is read from
            // message_ on the panel. Trying again means pressing the list's button, which refills
            // the field.
            renameMap(selected_, renameTo_);
            askRename_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button(tr.label("取消").c_str())) {
            askRename_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}
