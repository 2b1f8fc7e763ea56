#pragma once
// The player's best times: for each steeplechase map its best finish time (with the bike and the replay that
// set it) and its best score; for each rally course (its code, CourseCode) and bike, its best time. Only
// finished runs count. A record holds on to the replay that set it; deleting that replay drops the record,
// so that the next run sets a new one.
//
// As text (RecordBook keeps it in "records.json"):
//   {"maps": {"田园": {"timeMs": 83420, "bike": "J125", "replay": "...drreplay", "at": 1700000000,
//                      "score": 650}},
//    "courses": {"1Z8K-QF3J/J125": {"timeMs": ..., "bike": "J125", "replay": ..., "at": ...}}}
#include <cstdint>
#include <map>
#include <string>

class Records {
public:
    /// A best time and what set it.
    struct Best {
        int64_t timeMs = 0;  ///< ms of run time
        std::string bike;    ///< the bike that rode it
        std::string replay;  ///< the file name in Replays/ of the run ("" when none was kept)
        int64_t at = 0;      ///< s since 1970-01-01 UTC: when it was set
        bool operator==(const Best&) const = default;
    };
    struct MapRecord {
        Best time;
        int score = 0;  ///< the best score of a finished run
        bool operator==(const MapRecord&) const = default;
    };
    /// What a finished run meant for the records, for the finish panel.
    struct Verdict {
        bool newBest = false;       ///< faster than the best, or the first finish
        int64_t bestBeforeMs = -1;  ///< ms, the best before this run; -1 when there was none
        bool newBestScore = false;  ///< the score beat the best score (steeplechase)
        /// ms this run was faster (negative: slower) than the best before; 0 without one.
        int64_t marginMs(int64_t runMs) const { return bestBeforeMs < 0 ? 0 : bestBeforeMs - runMs; }
    };

    std::map<std::string, MapRecord> maps;  ///< by map name
    std::map<std::string, Best> courses;    ///< by courseKey(code, bike)

    /// A finished steeplechase run: a faster time replaces the best one (with its bike and replay), a better
    /// score the best score.
    Verdict offerMap(const std::string& map, const Best& run, int score);
    /// A finished rally run on a course with a bike.
    Verdict offerCourse(const std::string& code, const Best& run);
    /// Drops every record that the replay holds (its file was deleted); true when there was one.
    bool dropReplay(const std::string& replay);

    const MapRecord* mapRecord(const std::string& map) const;
    const Best* courseBest(const std::string& code, const std::string& bike) const;
    static std::string courseKey(const std::string& code, const std::string& bike) {
        return code + "/" + bike;
    }

    /// The records as the file holds them (indented JSON).
    static std::string toText(const Records& r);
    /// Reads records; false with a one-line reason when the text is no usable record. Unknown keys are
    /// ignored.
    static bool fromText(const std::string& text, Records& out, std::string& why);

    bool operator==(const Records&) const = default;
};
