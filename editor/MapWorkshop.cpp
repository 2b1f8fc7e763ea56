#include "editor/MapWorkshop.h"

#include <imgui.h>

#include <cstdio>

#include "editor/TerrainEditorTool.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/ImGuiModule.h"
#include "game/MapCatalogue.h"
#include "level/MapFolder.h"

DR_COMPONENT(MapWorkshop);

namespace {

constexpr const char* kProfiles[] = {"平地", "起伏", "随机"};

}  // namespace

void MapWorkshop::onStart() {
    tool_.reset(getComponent<TerrainEditorTool>());
    if (auto* gui = engine().module<eng::ImGuiModule>()) gui->activate();  // the panels are wanted now
    if (!tool_) eng::log::error("MapWorkshop: no TerrainEditorTool on \"" + node().path() + "\"");
    std::snprintf(newName_, sizeof newName_, "%s", "新地图");
    refresh();
}

void MapWorkshop::refresh() {
    names_ = MapCatalogue::names(engine());
}

bool MapWorkshop::editMap(const std::string& name) {
    if (!tool_) return false;
    bool ok = tool_->edit(name);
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
    if (MapCatalogue::isBuiltIn(to)) {
        message_ = "「" + to + "」是游戏自带地图的名字。";
        return false;
    }
    std::string why;
    if (!MapFolder::of(engine()).rename(from, to, why)) {
        message_ = "没有改名：" + why + "。";
        return false;
    }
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
    message_ = "已删除「" + name + "」。";
    selected_.clear();
    refresh();
    return true;
}

bool MapWorkshop::exportMap(const std::string& name) {
    std::filesystem::path file = MapCatalogue::exportFile(engine(), name);
    std::string why;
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
    shownLast_ = showing;
    if (!gui || !gui->frameActive() || !showing) return;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f}, ImGuiCond_Always,
                            {0.5f, 0.5f});
    ImGui::SetNextWindowSize({620, 0}, ImGuiCond_Always);
    ImGui::Begin("地图工坊###workshop", nullptr,
                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove);
    list();
    ImGui::Separator();
    newMapForm();
    ImGui::Separator();
    if (ImGui::Button("返回菜单")) backToMenu();
    if (!message_.empty()) ImGui::TextWrapped("%s", message_.c_str());
    questions();
    ImGui::End();
}

void MapWorkshop::list() {
    ImGui::BeginChild("maps", {0, 220}, true);
    for (const std::string& name : names_) {
        std::string row = name + (MapCatalogue::isBuiltIn(name) ? "（游戏自带）" : "");
        if (ImGui::Selectable(row.c_str(), selected_ == name, ImGuiSelectableFlags_AllowDoubleClick)) {
            selected_ = name;
            if (ImGui::IsMouseDoubleClicked(0)) editMap(name);
        }
    }
    ImGui::EndChild();
    bool chosen = !selected_.empty();
    bool mine = chosen && !MapCatalogue::isBuiltIn(selected_);
    ImGui::BeginDisabled(!chosen);
    if (ImGui::Button("编辑")) editMap(selected_);
    ImGui::SameLine();
    if (ImGui::Button("导出")) exportMap(selected_);
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!mine);
    if (ImGui::Button("改名")) {
        std::snprintf(renameTo_, sizeof renameTo_, "%s", selected_.c_str());
        askRename_ = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("删除")) askDelete_ = true;
    ImGui::EndDisabled();
    if (!chosen) ImGui::TextDisabled("选一张地图：在上面的列表中点它。");
}

void MapWorkshop::newMapForm() {
    ImGui::TextUnformatted("新地图");
    ImGui::SetNextItemWidth(260);
    ImGui::InputText("名字", newName_, sizeof newName_);
    ImGui::TextUnformatted("起始地形：");
    for (int k = 0; k < 3; ++k) {
        ImGui::SameLine();
        ImGui::RadioButton(kProfiles[k], &profile_, k);
    }
    if (profile_ == static_cast<int>(MapProfile::Kind::Random)) {
        ImGui::SetNextItemWidth(160);
        ImGui::InputInt("种子", &seed_);
    }
    if (ImGui::Button("创建"))
        newMap(newName_, static_cast<MapProfile::Kind>(profile_),
               static_cast<uint64_t>(static_cast<uint32_t>(seed_)));
}

void MapWorkshop::questions() {
    if (askDelete_ && !ImGui::IsPopupOpen("删除地图")) ImGui::OpenPopup("删除地图");
    if (askRename_ && !ImGui::IsPopupOpen("地图改名")) ImGui::OpenPopup("地图改名");
    if (ImGui::BeginPopupModal("删除地图", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("确定删除「%s」吗？这不能撤销。", selected_.c_str());
        if (ImGui::Button("删除")) {
            deleteMap(selected_);
            askDelete_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("取消")) {
            askDelete_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopupModal("地图改名", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("「%s」的新名字：", selected_.c_str());
        ImGui::SetNextItemWidth(260);
        ImGui::InputText("##renameTo", renameTo_, sizeof renameTo_);
        if (ImGui::Button("确定")) {
            renameMap(selected_, renameTo_);
            askRename_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine();
        if (ImGui::Button("取消")) {
            askRename_ = false;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}
