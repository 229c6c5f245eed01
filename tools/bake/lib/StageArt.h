// Pictures drawn from a stage's real photographs: the detail print of the changed photograph
// shown on the result card and in the navigator's story box, with the change ringed, and the
// picture a player shares, which shows only the photograph before the change.
#pragma once

#include "tools/bake/lib/Photo.h"

#include <cairo.h>

#include <filesystem>
#include <string>

namespace eng::bake {

// A photo as a cairo image surface (CAIRO_FORMAT_RGB24) the caller destroys; null on failure.
cairo_surface_t* photoSurface(const Photo& photo);

// The stage's detail picture: a small white-bordered print (transparent around it, soft shadow)
// of the photograph AFTER the change, scaled to fit, with the change ringed (a coral ring with a
// white rim) around `change` (a box in the photo's pixels; ring centred on it, radius from its
// size with a sensible minimum, clipped to the print). The surface is width x height ARGB32,
// transparent; the game shows it at 360 x 286 on the result card and in the navigator's story
// box. False with `error` set on a fault.
bool drawDetailPrint(cairo_t* cr, int width, int height, const Photo& after, const PixelBox& change,
                     std::string& error);

// The picture shared on social media for a stage: opaque, width x height (1200 x 630). It invites
// a friend to play without spoiling the puzzle: only the photograph BEFORE the change, as a taped
// print captioned `caption` ("Photo 7"), beside the game's name `title` and `tagline` ("Can you
// spot what changes?") and Mina waving, in the font file `font`. No after photo and no ring: the
// function is not even given them. False with `error` set on a fault (a missing font file, a
// character the font lacks).
bool drawSharePicture(cairo_t* cr, int width, int height, const Photo& before,
                      const std::string& title, const std::string& caption,
                      const std::string& tagline, const std::filesystem::path& font,
                      std::string& error);

}  // namespace eng::bake
