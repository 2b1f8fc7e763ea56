/*
 * Turns source texts into their translations from a JSON catalogue. load splits each key at its
 * markers: keys without markers go to exact_, the others become templates. translate answers from
 * memo_ or else runs lookup, which tries an exact entry, then the best matching template, then the
 * separate lines, and calls itself on the parts it cut out. load and clear both empty memo_ and
 * raise generation_, so a caller that keeps a translation can tell when it is out of date.
 */
#include "engine/ui/TextCatalogue.h"

#include <algorithm>
#include <functional>

#include "engine/core/Json.h"

namespace eng {

namespace {

// Exact entries still count at this depth; only templates and line splitting stop, which bounds
// the recursion in lookup.
constexpr int kMaxDepth = 4;  // parts within parts translated at most this deep

/// Splits s at its markers "{}" and "{N}": the literal pieces around them and each marker's part number
/// ("{}" numbers the parts in order); false when s has no marker.
bool splitMarkers(const std::string& s, std::vector<std::string>& pieces, std::vector<int>& slots) {
    // pieces starts with one entry and gains one per marker, so it stays one longer than slots:
    // "a{}b{1}" gives pieces "a", "b", "" and slots 0, 1.
    pieces.assign(1, "");
    slots.clear();
    int next = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '{') {
            size_t close = s.find('}', i);
            std::string_view inner = close == std::string::npos
                                         ? std::string_view{}
                                         : std::string_view(s).substr(i + 1, close - i - 1);
            bool digits =
                std::all_of(inner.begin(), inner.end(), [](char c) { return c >= '0' && c <= '9'; });
            // Two digits at most keep std::stoi in range and part numbers below 100. Anything else
            // in braces, or an unclosed brace, is literal text. Only the brace itself is then
            // copied, so "{{}" still yields a literal "{" followed by a marker.
            if (close != std::string::npos && digits && inner.size() <= 2) {
                // next advances on "{}" alone, so "{1}{}" is numbered 1, 0.
                slots.push_back(inner.empty() ? next++ : std::stoi(std::string(inner)));
                pieces.emplace_back();
                i = close + 1;
                continue;
            }
        }
        pieces.back() += s[i++];
    }
    return !slots.empty();
}

/// value with its markers replaced by parts (by number, "{}" in order); a marker with no part stays.
std::string fillMarkers(const std::string& value, const std::vector<std::string>& parts) {
    std::vector<std::string> pieces;
    std::vector<int> slots;
    if (!splitMarkers(value, pieces, slots)) return value;
    std::string out = pieces[0];
    for (size_t i = 0; i < slots.size(); ++i) {
        size_t n = static_cast<size_t>(slots[i]);
        out += n < parts.size() ? parts[n] : "{" + std::to_string(n) + "}";
        out += pieces[i + 1];
    }
    return out;
}

}  // namespace

bool TextCatalogue::load(std::string_view jsonText, std::string& why) {
    auto j = Json::parseObject(jsonText, why);
    if (!j) return false;
    const Json* lang = j->get("language");
    const Json* texts = j->get("texts");
    if (!lang || !lang->isString() || lang->asString().empty()) {
        why = "no \"language\" code";
        return false;
    }
    if (!texts || !texts->isObject()) {
        why = "no \"texts\" object";
        return false;
    }
    // Collected in locals and moved into the members after the last entry has passed, so a failure
    // halfway leaves the loaded catalogue intact.
    std::unordered_map<std::string, std::string> exact;
    std::vector<Template> templates;
    for (const auto& [key, value] : texts->members()) {
        if (!value.isString()) {
            why = "the text of \"" + key + "\" is not a string";
            return false;
        }
        Template t;
        if (splitMarkers(key, t.pieces, t.slots)) {
            t.key = key;
            t.value = value.asString();
            templates.push_back(std::move(t));
        } else {
            exact[key] = value.asString();
        }
    }
    language_ = lang->asString();
    exact_ = std::move(exact);
    templates_ = std::move(templates);
    // The remembered answers belong to the previous catalogue.
    memo_.clear();
    ++generation_;
    return true;
}

void TextCatalogue::clear() {
    language_.clear();
    exact_.clear();
    templates_.clear();
    memo_.clear();
    ++generation_;
}

bool TextCatalogue::matchTemplate(const Template& t, const std::string& text,
                                  std::vector<std::string>& captured) const {
    const std::vector<std::string>& p = t.pieces;
    // The size test stops the first and last piece from overlapping and leaves a byte for each
    // part: "Level {}" does not match "Level ", which has 6 bytes where 7 are needed.
    if (!text.starts_with(p.front()) || !text.ends_with(p.back()) ||
        text.size() < p.front().size() + p.back().size() + t.slots.size())
        return false;
    captured.assign(t.slots.size(), "");
    // Piece i + 1 is looked for after part i (one byte at least); on a dead end the next place is tried.
    std::function<bool(size_t, size_t)> from = [&](size_t marker, size_t at) -> bool {
        // The last marker needs no search: it takes all that is left before the closing piece.
        if (marker + 1 == t.slots.size()) {
            size_t end = text.size() - p.back().size();
            if (end <= at) return false;
            captured[marker] = text.substr(at, end - at);
            return true;
        }
        const std::string& piece = p[marker + 1];
        // The earliest hit is tried first, so earlier parts come out short: "{}-{}!" on "a-b-c!"
        // captures "a" and "b-c".
        for (size_t hit = text.find(piece, at + 1); hit != std::string::npos;
             hit = text.find(piece, hit + 1)) {
            captured[marker] = text.substr(at, hit - at);
            if (from(marker + 1, hit + piece.size())) return true;
        }
        return false;
    };
    return from(0, p.front().size());
}

std::string TextCatalogue::lookup(const std::string& text, int depth) const {
    if (auto it = exact_.find(text); it != exact_.end()) return it->second;
    if (depth >= kMaxDepth) return text;
    // The template with the most literal text wins: it says the most about the text.
    const Template* best = nullptr;
    size_t bestLength = 0;
    std::vector<std::string> bestParts, captured;
    for (const Template& t : templates_) {
        size_t length = 0;
        for (const std::string& piece : t.pieces) length += piece.size();
        // The comparison is strict, so of two equally long templates the earlier one stays.
        // captured is overwritten by later attempts, even failed ones, hence the copy into
        // bestParts.
        if ((!best || length > bestLength) && matchTemplate(t, text, captured)) {
            best = &t;
            bestLength = length;
            bestParts = captured;
        }
    }
    if (best) {
        std::vector<std::string> byNumber;
        for (size_t i = 0; i < best->slots.size(); ++i) {
            size_t n = static_cast<size_t>(best->slots[i]);
            // Reorders parts from their place in the key to their number: the key "{1} of {0}" on
            // "3 of 5" gives byNumber "5", "3". If a number occurs twice in the key, the later
            // part replaces the earlier one.
            if (byNumber.size() <= n) byNumber.resize(n + 1);
            byNumber[n] = lookup(bestParts[i], depth + 1);
        }
        return fillMarkers(best->value, byNumber);
    }
    // Reached only when neither an entry nor a template fits the whole text. Line breaks are put
    // back as they were, a trailing one included.
    if (text.find('\n') != std::string::npos) {
        std::string out;
        size_t at = 0;
        while (true) {
            size_t end = text.find('\n', at);
            out +=
                lookup(text.substr(at, end == std::string::npos ? std::string::npos : end - at), depth + 1);
            if (end == std::string::npos) break;
            out += '\n';
            at = end + 1;
        }
        return out;
    }
    return text;
}

// The result refers either to the argument or to an entry of memo_, which lasts until the next
// load, clear or overflow of the memo, so a caller that keeps it longer must copy it. Texts
// without an entry are remembered too, which saves searching the templates for them again.
const std::string& TextCatalogue::translate(const std::string& text) const {
    if (language_.empty() || text.empty()) return text;
    if (auto it = memo_.find(text); it != memo_.end()) return it->second;
    if (memo_.size() >= kMemoLimit) memo_.clear();
    return memo_.emplace(text, lookup(text, 0)).first->second;
}

// Template keys are searched with their markers in place, so a fragment that spans a marker must
// contain the marker as written.
bool TextCatalogue::covers(std::string_view text) const {
    if (exact_.count(std::string(text))) return true;
    return std::any_of(templates_.begin(), templates_.end(),
                       [&](const Template& t) { return t.key.find(text) != std::string::npos; });
}

// The exact keys come in the map's unspecified order, the templates after them in the order they
// were stored.
std::vector<std::string> TextCatalogue::keys() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : exact_) out.push_back(k);
    for (const Template& t : templates_) out.push_back(t.key);
    return out;
}

}  // namespace eng
