#include "engine/core/Platform.h"

#include <SDL.h>

#include <system_error>

#include "engine/core/Log.h"

namespace eng {

std::string Platform::detect() {
    std::string p = SDL_GetPlatform();
    if (p == "Windows") return "WindowsPlayer";
    if (p == "Linux") return "LinuxPlayer";
    if (p == "Mac OS X") return "OSXPlayer";
    if (p == "Android") return "Android";
    if (p == "iOS") return "IPhonePlayer";
    return p + "Player";
}

Platform::Platform(std::string name, std::filesystem::path dataDir) : name_(std::move(name)) {
    if (name_.empty()) name_ = detect();
    if (dataDir.empty()) {
        if (char* pref = SDL_GetPrefPath("DirtRidge", "DirtRidge")) {
            dataDir = pref;
            SDL_free(pref);
        } else {
            dataDir = std::filesystem::temp_directory_path() / "DirtRidge";
            log::warning(std::string("No per-user data folder (") + SDL_GetError() + "), using " + dataDir.string());
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) log::error("Cannot create the data folder " + dataDir.string() + ": " + ec.message());
    dataDir_ = dataDir / "";
}

}  // namespace eng
