#include "level/MapLimits.h"

#include <system_error>

std::string MapLimits::fileProblem(const std::filesystem::path& file, const std::string& resourcePath) {
    std::error_code ec;
    std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes <= kMaxFileBytes) return "";  // one that cannot be measured fails when it is read
    return resourcePath + ".json: " + std::to_string(bytes) + " bytes, a map file holds at most " +
           std::to_string(kMaxFileBytes >> 20) + " MB";
}

namespace {

/// Objects below a template's root, or more than that many.
std::string countBelowRoot(const eng::Template& t, eng::Assets& assets) {
    size_t n = t.objectCount(assets, eng::kMaxObjectsPerLoad);
    if (n > eng::kMaxObjectsPerLoad) return "more than " + std::to_string(eng::kMaxObjectsPerLoad);
    return std::to_string(n - 1);
}

}  // namespace

std::string MapLimits::countProblem(const eng::Template& terrain, const eng::Template& items,
                                    eng::Assets& assets) {
    // Counting stops at the first count past its limit, and costs no more than the engine's own bound.
    if (terrain.objectCount(assets, kMaxPieces + 1) > kMaxPieces + 1)
        return countBelowRoot(terrain, assets) + " terrain pieces, a map has at most " +
               std::to_string(kMaxPieces) + " (the editor's row)";
    if (items.objectCount(assets, kMaxItemObjects + 1) > kMaxItemObjects + 1)
        return countBelowRoot(items, assets) + " item objects, a map has at most " +
               std::to_string(kMaxItemObjects) + " (" + std::to_string(kMaxItems) +
               " items of the editor's palette)";
    return "";
}
