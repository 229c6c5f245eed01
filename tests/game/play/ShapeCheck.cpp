#include "ShapeCheck.h"

#include <algorithm>
#include <cstdio>

namespace aha::play {

namespace {

// Dumps carry hundredths; a rectangle rounded there may pass an edge by that much.
constexpr float kSlack = 0.5f;
// A button's rectangle is its touch area, which may reach a little past its picture (the close
// buttons' round art sits 10 inside theirs): that much may hang over the edge.
constexpr float kTouchMargin = 10;

ShapeCheck::Box boxOf(const nlohmann::json& rect) {
    return {rect[0].get<float>(), rect[1].get<float>(), rect[2].get<float>(), rect[3].get<float>()};
}

std::string text(const char* format, double a, double b) {
    char line[96];
    std::snprintf(line, sizeof line, format, a, b);
    return line;
}

}  // namespace

ShapeCheck::ShapeCheck(const nlohmann::json& dump) {
    visible_ = boxOf(dump["rect"]);
    collect(dump, -1, true);
}

void ShapeCheck::collect(const nlohmann::json& node, int parent, bool shown) {
    shown = shown && node.value("visible", false);
    const unsigned order = node.value("order", 0u);
    int index = parent;
    if (shown && order > 0) {
        Node n;
        n.type = node.value("type", "");
        n.name = node.value("name", "");
        n.box = boxOf(node["rect"]);
        n.order = order;
        n.touch = node.value("touch", false);
        n.picture = node.contains("frame") || n.type == "Bone";
        n.opacity = node.value("opacity", 255);
        n.parent = parent;
        if (node.contains("text") && n.type != "Button") {
            n.text = node["text"].get<std::string>();
            n.hasText = !n.text.empty();
        }
        nodes_.push_back(n);
        index = static_cast<int>(nodes_.size()) - 1;
    }
    if (!shown) {
        return;  // nothing under a hidden node is drawn
    }
    for (const auto& child : node["children"]) {
        collect(child, index, shown);
    }
}

bool ShapeCheck::within(int node, int ancestor) const {
    for (int at = node; at >= 0; at = nodes_[at].parent) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

int ShapeCheck::reached(float x, float y) const {
    int best = -1;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (n.touch && n.box.w > 0 && n.box.h > 0 && n.box.contains(x, y) &&
            (best < 0 || n.order > nodes_[best].order)) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

int ShapeCheck::frontMost(const std::string& name) const {
    // A layer that takes touches before anything else of that name (the ending's armature
    // shares its layout's name).
    int best = -1;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (n.name != name) {
            continue;
        }
        const bool better = best < 0 || (n.touch && !nodes_[best].touch) ||
                            (n.touch == nodes_[best].touch && n.order > nodes_[best].order);
        if (better) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

float ShapeCheck::bottomOf(const std::string& name) const {
    const int at = frontMost(name);
    return at < 0 ? -1 : nodes_[at].box.y;
}

int ShapeCheck::pieceOf(int node) const {
    // The scene holds the game's layer, which holds the pieces (the layout, the bar, dialogs).
    auto depth = [this](int at) {
        int d = 0;
        for (; nodes_[at].parent >= 0; at = nodes_[at].parent) {
            ++d;
        }
        return d;
    };
    while (depth(node) > 2) {
        node = nodes_[node].parent;
    }
    return node;
}

std::string ShapeCheck::describe(int node) const {
    if (node < 0) {
        return "nothing";
    }
    const Node& n = nodes_[node];
    std::string path = n.type + " '" + n.name + "'";
    for (int at = n.parent; at >= 0; at = nodes_[at].parent) {
        if (!nodes_[at].name.empty()) {
            path += " in '" + nodes_[at].name + "'";
            break;
        }
    }
    return path + text(" at (%.1f, %.1f)", n.box.x, n.box.y) +
           text(" size %.1f x %.1f", n.box.w, n.box.h);
}

std::vector<std::string> ShapeCheck::buttons() const {
    std::vector<std::string> found;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& b = nodes_[i];
        // An invisible button (a tap catcher, the answer grid) is not something the player
        // looks for; it only counts as taking touches.
        if (b.type != "Button" || b.opacity == 0) {
            continue;
        }
        const Box& v = visible_;
        const float over = kSlack + kTouchMargin;
        if (b.box.x < v.x - over || b.box.y < v.y - over || b.box.maxX() > v.maxX() + over ||
            b.box.maxY() > v.maxY() + over) {
            found.push_back(describe(static_cast<int>(i)) + " is not wholly on the screen");
            continue;
        }
        const float cx = b.box.x + b.box.w / 2;
        const float cy = b.box.y + b.box.h / 2;
        const int hit = reached(cx, cy);
        // A disabled button lets a tap through to what lies behind it (a locked photo's
        // catcher): only a node in front of it covers it.
        const bool behind = hit >= 0 && !b.touch && nodes_[hit].order < b.order;
        if (hit >= 0 && !behind && !within(hit, static_cast<int>(i))) {
            if (!modalOver(static_cast<int>(i), hit)) {
                found.push_back(describe(static_cast<int>(i)) + " is covered at its centre by " +
                                describe(hit));
            }
            continue;  // beneath a modal layer: not the player's to see or press
        }
        // Drawn over: a picture of another piece of the screen in front of its centre (the
        // ending's animation over a risen call button).
        for (size_t k = 0; k < nodes_.size(); ++k) {
            const Node& p = nodes_[k];
            if (!p.picture || p.opacity == 0 || p.order <= b.order || !p.box.contains(cx, cy) ||
                within(static_cast<int>(k), static_cast<int>(i)) ||
                modalOver(static_cast<int>(i), static_cast<int>(k))) {
                continue;
            }
            found.push_back(describe(static_cast<int>(i)) + " is drawn over at its centre by " +
                            describe(static_cast<int>(k)));
            break;
        }
    }
    return found;
}

bool ShapeCheck::modalOver(int button, int cover) const {
    const Box& v = visible_;
    const Box& box = nodes_[cover].box;
    const bool wholeScreen = box.x <= v.x + kSlack && box.y <= v.y + kSlack &&
                             box.maxX() >= v.maxX() - kSlack && box.maxY() >= v.maxY() - kSlack;
    const int layer = pieceOf(cover);
    return wholeScreen || (!within(button, layer) && nodes_[layer].box.w >= v.w - kSlack);
}

std::vector<std::string> ShapeCheck::modal(const std::string& name, float top) const {
    const int layer = frontMost(name);
    if (layer < 0) {
        return {"no shown " + name};
    }
    std::vector<std::string> found;
    const Box& v = visible_;
    const float ceiling = top > 0 ? top : v.maxY();
    std::vector<float> xs, ys;
    for (int k = 0; k <= 8; ++k) {
        xs.push_back(v.x + 0.5f + (v.w - 1) * static_cast<float>(k) / 8);
    }
    // Both edges, and rows between them a little closer than the shortest button.
    const float rows = std::max(1.0f, (ceiling - v.y) / 40);
    for (float y = v.y + 0.5f; y < ceiling; y += (ceiling - v.y - 1) / rows) {
        ys.push_back(y);
    }
    ys.push_back(ceiling - 0.5f);
    for (float y : ys) {
        for (float x : xs) {
            const int hit = reached(x, y);
            if (hit < 0 || !within(hit, layer)) {
                found.push_back(text("a tap at (%.1f, %.1f) reaches ", x, y) + describe(hit) +
                                " instead of " + name);
                if (found.size() >= 4) {
                    return found;  // enough to see the band
                }
                break;
            }
        }
    }
    return found;
}

std::vector<std::string> ShapeCheck::texts() const {
    std::vector<std::string> found;
    const Box& v = visible_;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (!n.hasText || n.opacity == 0 || n.box.w <= 0 || n.box.h <= 0) {
            continue;
        }
        const bool overlaps =
            n.box.maxX() > v.x && n.box.x < v.maxX() && n.box.maxY() > v.y && n.box.y < v.maxY();
        const bool inside = n.box.x >= v.x - kSlack && n.box.y >= v.y - kSlack &&
                            n.box.maxX() <= v.maxX() + kSlack && n.box.maxY() <= v.maxY() + kSlack;
        if (overlaps && !inside) {
            found.push_back(describe(static_cast<int>(i)) + " \"" + n.text +
                            "\" is cut by the screen's edge");
        }
    }
    return found;
}

}  // namespace aha::play
