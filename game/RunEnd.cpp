/*
 * Maps each way a run can end to a fixed word, and a value outside the enum to "?".
 */
#include "game/RunEnd.h"

const char* runEndName(RunEnd e) {
    switch (e) {
        case RunEnd::None:
            return "none";
        case RunEnd::Finish:
            return "finish";
        case RunEnd::Crash:
            return "crash";
        case RunEnd::Timeout:
            return "timeout";
        case RunEnd::Left:
            return "left";
    }
    return "?";
}
