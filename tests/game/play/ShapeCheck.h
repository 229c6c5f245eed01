// Checks one node dump of `aha` (docs/driver.md, "The node dump") for what a player of any
// window shape would see as broken: a button partly off the screen or covered by something else
// that takes its touches, a modal layer that leaves part of the screen live, a text cut off by
// the screen's edge. Each finding is one line of text; none means the screen is sound.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace aha::play {

class ShapeCheck {
public:
    struct Box {
        float x = 0, y = 0, w = 0, h = 0;
        float maxX() const { return x + w; }
        float maxY() const { return y + h; }
        bool contains(float px, float py) const {
            return px >= x && px <= maxX() && py >= y && py <= maxY();
        }
    };

    // `dump` is the whole scene; its own rectangle is the visible area.
    explicit ShapeCheck(const nlohmann::json& dump);

    // Every shown button inside the visible area, its centre reached by nothing but the button
    // and drawn over by no picture of another piece (a modal layer in front of a button beneath
    // it is what the modal is for).
    std::vector<std::string> buttons() const;
    // The shown node named `modal` takes a tap anywhere in the visible area below `top` (the
    // whole area when `top` is 0): a grid of points and both edges all reach it first.
    std::vector<std::string> modal(const std::string& modal, float top = 0) const;
    // No shown text runs over the visible area's edge.
    std::vector<std::string> texts() const;

    const Box& visible() const { return visible_; }
    // The bottom edge of the front-most shown node named `name`, or -1.
    float bottomOf(const std::string& name) const;

private:
    struct Node {
        std::string type, name, text;
        Box box;
        unsigned order = 0;  // 0: not drawn in the last frame
        bool touch = false;
        bool picture = false;  // draws a picture of its own (a sprite, an image, a bone)
        int opacity = 255;
        int parent = -1;
        bool hasText = false;
    };

    void collect(const nlohmann::json& node, int parent, bool shown);
    bool within(int node, int ancestor) const;
    // The node a tap at (x, y) reaches: the front-most one that takes touches there, or -1.
    int reached(float x, float y) const;
    int frontMost(const std::string& name) const;
    // The top-level piece of the screen (a child of the game's layer) that holds `node`.
    int pieceOf(int node) const;
    // A full-width layer of another piece than `button`'s, or a layer over the whole screen.
    bool modalOver(int button, int cover) const;
    std::string describe(int node) const;

    Box visible_;
    std::vector<Node> nodes_;  // shown (drawn) nodes only, parents before children
};

}  // namespace aha::play
