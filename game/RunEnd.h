#pragma once
// How the last run of the game scene ended, held in RunContext::lastRunEnd: a headless run with
// --until-end stops on it and names it in its summary.

enum class RunEnd {
    None,     ///< no run has ended: one is loading or under way, or none has started
    Finish,   ///< the finish flag was reached
    Crash,    ///< the rider crashed and the crash panel is up (a revive starts the run again)
    Timeout,  ///< the countdown reached zero
    Left,     ///< the player left the run for the menu
};

/// "none", "finish", "crash", "timeout" or "left", as the headless summary spells it.
const char* runEndName(RunEnd e);
