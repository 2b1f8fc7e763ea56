/*
 * Decides whether a player's text can serve as a map's file name, and gives the first reason
 * against it. problem() goes from cheap checks on size and separators to a full UTF-8 decode, and
 * only then looks at single bytes, so the later tests work on well-formed text.
 */
#include "level/MapName.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace {

/// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool validUtf8(std::string_view s) {
    // Smallest code point that needs n continuation bytes; a lower one is an overlong form. C0 80
    // decodes to 0 with n = 1, below 0x80, and is refused.
    static constexpr std::array<uint32_t, 4> kMin{0, 0x80, 0x800, 0x10000};
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;  // continuation bytes
        uint32_t cp = c;
        if (c >= 0x80) {
            if ((c >> 5) == 0x6)
                n = 1, cp = c & 0x1Fu;
            else if ((c >> 4) == 0xE)
                n = 2, cp = c & 0x0Fu;
            else if ((c >> 3) == 0x1E)
                n = 3, cp = c & 0x07u;
            else
                return false;
        }
        // A sequence cut off by the end of the text stops here, before the loop could read past
        // it.
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 0x2) return false;
            // For 山, bytes E5 B1 B1, cp goes from 0x5 to 0x171 to 0x5C71.
            cp = (cp << 6) | (d & 0x3Fu);
        }
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

/// Device names that Windows reserves, with or without an extension ("CON", "com1.txt").
bool reservedDevice(std::string_view name) {
    // For "con .txt" the stem is "con ", then "CON " and, without its trailing space, "CON".
    std::string stem(name.substr(0, name.find('.')));
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (const char* d : {"CON", "PRN", "AUX", "NUL"})
        if (stem == d) return true;
    if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
        stem[3] <= '9')
        return true;
    return false;
}

}  // namespace

std::string MapName::problem(std::string_view name) {
    if (name.empty()) return "地图需要一个名字";
    if (name.size() > kMaxBytes)
        return "地图名太长（" + std::to_string(name.size()) + " 字节，最多 " + std::to_string(kMaxBytes) +
               " 字节）";
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return "地图名不能含有文件夹分隔符（/ 或 \\）";
    if (name.find("..") != std::string_view::npos) return "地图名不能含有「..」";
    if (!validUtf8(name)) return "地图名不是有效的 UTF-8 文字";
    // Testing bytes is enough: in UTF-8 each byte of a multi-byte character is 0x80 or above, so
    // none can match these ASCII values.
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return "地图名不能含有控制字符";
        if (std::string_view("<>:\"|?*").find(ch) != std::string_view::npos)
            return std::string("地图名不能含有字符 ") + ch + "（文件名不允许）";
    }
    if (name.front() == ' ' || name.back() == ' ' || name.back() == '.' || name.front() == '.')
        return "地图名不能以空格或点开头或结尾";
    if (reservedDevice(name)) return "「" + std::string(name) + "」是文件系统保留的设备名";
    if (name.ends_with(kItemSuffix)) return "地图名不能以 Item 结尾（地图的物品文件名会加上它）";
    return {};
}
