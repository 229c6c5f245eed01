// One edit of a stage's photograph inside a mask: the operations that make the "after"
// picture. Each reads the picture as it was before the edit, so edits never feed on themselves,
// and blends its result in by the mask.
//
//   hue      turn the hue by "degrees", scale "saturation" and "value" (a flower turns purple)
//   clone    copy the picture from "from": [dx, dy] away (paint over a thing with what lies
//            beside it, so it vanishes; or copy a thing to where it was not, so it appears)
//   scale    magnify around "center": [x, y] by "factor" (a thing grows; below 1 it shrinks)
//   tint     blend towards "color": [r, g, b] by "amount" (a light goes on, a stain appears)
//   exposure multiply the light by "factor" (a shadow deepens, a window brightens)
//   mirror   flip sideways about the vertical line x = "axis" (a leaf turns round)
//   fill     fill the mask smoothly from the picture around it (a thing vanishes into a soft,
//            out-of-focus background, leaving no copied patch or flat smudge); "except": a
//            mask of pixels it neither fills nor takes its colour from (a stem that crosses the
//            thing, restored by a clone after it)
#pragma once

#include "tools/bake/lib/ChangeMask.h"
#include "tools/bake/lib/Photo.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace eng::bake {

struct PhotoEdit {
    enum class Op { Hue, Clone, Scale, Tint, Exposure, Mirror, Fill };
    Op op = Op::Hue;
    ChangeMask mask;
    double degrees = 0, saturation = 1, value = 1;  // hue
    double dx = 0, dy = 0;                          // clone
    double centerX = 0, centerY = 0, factor = 1;    // scale, exposure (factor only)
    std::array<double, 3> color{0, 0, 0};           // tint
    double amount = 1;                              // tint
    double axis = 0;                                // mirror
    bool hasExcept = false;                         // fill
    ChangeMask except;

    // {"op": "hue", "mask": {...}, ...}. False with `error` naming the bad member.
    static bool parse(const nlohmann::json& doc, PhotoEdit& edit, std::string& error);

    // Applies the edit to `photo` in place.
    void apply(Photo& photo) const;

private:
    // The colour the fill gives each pixel of the box where the mask is above 0: the smooth
    // surface (a membrane) that meets the picture on the pixels around them.
    std::vector<double> membrane(const Photo& photo, const std::vector<float>& m,
                                 const std::vector<float>& left, const PixelBox& box) const;
};

}  // namespace eng::bake
