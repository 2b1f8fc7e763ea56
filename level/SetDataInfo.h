#pragma once
// One control point that a brush stroke of the terrain editor has picked: which piece, which of its five
// points, and how much of the pointer's vertical movement it follows.
#include "engine/core/Fields.h"

class SetDataInfo {
public:
    int fatherNumber = 0;  ///< index of the piece in the editor's row, 0 .. 299
    int number = 0;        ///< the point on that piece, 0 .. 4 (GetPoint / AdjustPoint numbering)
    float noise = 0;       ///< weight: units of height per unit of vertical pointer movement

    SetDataInfo() = default;
    SetDataInfo(int fatherNumberT, int numberT, float noiseT)
        : fatherNumber(fatherNumberT), number(numberT), noise(noiseT) {}

    bool operator==(const SetDataInfo&) const = default;

    static void describe(eng::Fields<SetDataInfo>& f) {
        f("fatherNumber", &SetDataInfo::fatherNumber);
        f("number", &SetDataInfo::number);
        f("noise", &SetDataInfo::noise);
    }
};
