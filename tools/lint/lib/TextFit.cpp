// The fit of one laid-out text. Everything is measured in the panel's own units: the label as
// the code places it there, and every other widget taken into the panel through the transforms
// between them, so a scaled panel or a counter-scaled card is measured as it is drawn.
#include "tools/lint/lib/TextFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/base/Log.h"
#include "engine/media/BMFont.h"
#include "engine/media/Utf.h"
#include "engine/nodes/Label.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"

namespace eng::lint {

namespace {

struct Box {
    float left = 0, bottom = 0, right = 0, top = 0;
};

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::round(v * 10) / 10);
    return buf;
}

// From the node's space into the panel's: the transforms of the node and its parents up to,
// not including, the panel. A node outside the panel is measured from the root.
AffineTransform toPanel(const Node* node, const Node* panel) {
    AffineTransform t = AffineTransform::identity();
    for (const Node* n = node; n && n != panel; n = n->getParent())
        t = n->getNodeToParentTransform() * t;
    return t;
}

// The axis-aligned box of a node's content rectangle in the panel's space.
Box boxInPanel(const Node* node, const Node* panel) {
    const AffineTransform t = toPanel(node, panel);
    const Size& s = node->getContentSize();
    Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (Vec2 corner : {Vec2(0, 0), Vec2(s.width, 0), Vec2(0, s.height), Vec2(s.width, s.height)}) {
        const Vec2 p = t.apply(corner);
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.top = std::max(box.top, p.y);
    }
    return box;
}

// How far apart two boxes are (negative: they overlap by that much).
float distance(const Box& a, const Box& b) {
    const float dx = std::max(b.left - a.right, a.left - b.right);
    const float dy = std::max(b.bottom - a.top, a.bottom - b.top);
    return std::max(dx, dy);
}

// The scale the panel is drawn at on screen: its own and its parents'.
float screenScale(const Node* panel) {
    float scale = 1;
    for (const Node* n = panel; n; n = n->getParent())
        scale *= std::min(std::fabs(n->getScaleX()), std::fabs(n->getScaleY()));
    return scale;
}

// The text of each laid-out line, found from where the label put its letters.
std::vector<std::u16string> linesOf(Label& label, const std::u16string& text) {
    std::map<int, std::u16string> lines;
    const float lineHeight = label.getLineHeight();
    const float height = label.getContentSize().height;
    for (size_t i = 0; i < text.size(); ++i) {
        const BMFontChar* glyph = label.getFont()->findChar(text[i]);
        Sprite* letter = text[i] == u'\n' ? nullptr : label.getLetter(static_cast<int>(i));
        if (!glyph || !letter)
            continue;
        // The label puts a glyph's middle at (line top - yoffset - height / 2).
        const float top = letter->getPosition().y + glyph->rect.size.height / 2 +
                          static_cast<float>(glyph->yOffset);
        lines[static_cast<int>(std::lround((height - top) / lineHeight))] += text[i];
    }
    std::vector<std::u16string> out;
    for (auto& [n, line] : lines)
        out.push_back(line);
    return out;
}

size_t wordCount(const std::u16string& line) {
    size_t words = 0;
    bool inWord = false;
    for (char16_t c : line) {
        const bool space = c == u' ' || c == u'\u3000';
        words += !space && !inWord;
        inWord = !space;
    }
    return words;
}

// A paragraph that wraps and leaves one word alone on its last line reads as a mistake.
std::string orphan(const std::string& fontPath, const std::string& text, float wrap,
                   TextHAlignment alignment) {
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = std::min(text.find('\n', from), text.size());
        const std::string paragraph = text.substr(from, end - from);
        from = end + 1;
        LabelPtr label = Label::createWithBMFont(fontPath, paragraph, alignment, 0);
        label->setMaxLineWidth(wrap);
        if (label->getLineCount() < 2)
            continue;
        const auto lines = linesOf(*label, utf8ToUtf16(paragraph));
        if (!lines.empty() && wordCount(lines.back()) == 1)
            return utf16ToUtf8(lines.back());
    }
    return "";
}

}  // namespace

std::vector<std::string> checkTextFit(ui::Widget* root, const TextNeed& need,
                                      const std::string& text, float minTextSize) {
    std::vector<std::string> problems;
    ui::Widget* panel = ui::Helper::seekWidgetByName(root, need.panel);
    if (!panel) {
        problems.push_back("has no panel '" + need.panel + "' to be laid out in");
        return problems;
    }
    ui::Widget* room = need.room.empty() ? panel : ui::Helper::seekWidgetByName(panel, need.room);
    if (!room) {
        problems.push_back("has no '" + need.room + "' in '" + need.panel + "' to stay inside");
        return problems;
    }

    // The label exactly as the code builds it; what it logs (a missing glyph) is the settings
    // check's business.
    LogCapture quiet;
    const Size panelSize = panel->getContentSize();
    const float wrap = std::floor(panelSize.width - need.wrapInset);
    LabelPtr label = Label::createWithBMFont(need.font, text, need.alignment, 0);
    if (!label->getFont()) {
        problems.push_back("cannot be measured: font " + need.font + " does not load");
        return problems;
    }
    label->setMaxLineWidth(wrap);
    const float k = need.size / 25;
    const Size size = label->getContentSize();
    const Vec2 at(need.x[0] * panelSize.width + need.x[1],
                  need.y[0] * panelSize.height + need.y[1]);
    const float left = at.x - need.anchor.x * size.width * k;
    const float bottom = at.y - need.anchor.y * size.height * k;
    // Up and down the lines as the font spaces them; sideways the ink of the letters, since a
    // centred line is narrower than the wrapping width.
    Box box{INFINITY, bottom, -INFINITY, bottom + size.height * k};
    const std::u16string units = utf8ToUtf16(text);
    for (size_t i = 0; i < units.size(); ++i) {
        Sprite* letter = units[i] == u'\n' ? nullptr : label->getLetter(static_cast<int>(i));
        if (!letter || letter->getContentSize().width <= 0)
            continue;
        const float half = letter->getContentSize().width / 2;
        box.left = std::min(box.left, left + (letter->getPosition().x - half) * k);
        box.right = std::max(box.right, left + (letter->getPosition().x + half) * k);
    }
    if (box.left > box.right)
        return problems;  // nothing to see

    const int lines = label->getLineCount();
    const std::string runs =
        "runs " + std::to_string(lines) + " line" + (lines == 1 ? "" : "s") + " and ";
    const float onScreen = need.size * screenScale(panel);
    if (minTextSize > 0 && onScreen + 1e-3f < minTextSize) {
        problems.push_back("shows at " + number(onScreen) + " px on screen, under the " +
                           number(minTextSize) + " px a player can read (scale '" + need.panel +
                           "' up)");
    }
    Box inside = boxInPanel(room, panel);
    inside.left += need.inset[0];
    inside.right -= need.inset[0];
    inside.bottom += need.inset[1];
    inside.top -= need.inset[1];
    const std::string roomName = need.room.empty() ? need.panel : need.room;
    const struct {
        float by;
        const char* edge;
    } edges[] = {{inside.left - box.left, "left"},
                 {box.right - inside.right, "right"},
                 {inside.bottom - box.bottom, "bottom"},
                 {box.top - inside.top, "top"}};
    for (const auto& e : edges) {
        if (e.by > 0.5f) {
            problems.push_back(runs + "passes the " + e.edge + " edge of its room in '" + roomName +
                               "' by " + number(e.by));
        }
    }
    for (const std::string& name : need.clear) {
        ui::Widget* other = ui::Helper::seekWidgetByName(panel, name);
        if (!other) {
            problems.push_back("has no '" + name + "' in '" + need.panel + "' to stay clear of");
            continue;
        }
        const float d = distance(box, boxInPanel(other, panel));
        if (d + 0.5f < need.gap) {
            problems.push_back(runs +
                               (d < 0 ? "overlaps '" + name + "' by " + number(-d)
                                      : "comes within " + number(d) + " of '" + name + "'") +
                               " (" + number(need.gap) + " wanted)");
        }
    }
    const std::string alone = orphan(need.font, text, wrap, need.alignment);
    if (!alone.empty())
        problems.push_back("wraps and leaves \"" + alone + "\" alone on its last line");
    return problems;
}

}  // namespace eng::lint
