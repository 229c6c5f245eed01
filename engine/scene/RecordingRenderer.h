// A renderer that keeps each frame's draw commands instead of drawing them, so tests can check
// what would be on screen and in which order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Renderer.h"

namespace eng {

class RecordingRenderer : public Renderer {
public:
    void setFrameView(const FrameView& view) override { view_ = view; }
    void beginFrame() override;
    void submit(const DrawCommand& command) override;
    void endFrame() override;

    // The commands of the last complete frame (beginFrame .. endFrame). Commands submitted with
    // no frame open (a test visiting a tree by hand) are listed here too, appended as they come.
    const std::vector<DrawCommand>& commands() const { return frame_; }
    size_t frameCount() const { return frames_; }
    // The view handed over last (by the director, before each frame).
    const FrameView& frameView() const { return view_; }
    void clear();

    // Lookups by the emitting node's name use the name it had when it submitted, so they stay
    // safe after the node is gone (a replaced scene).
    // The commands whose emitting node has this name, in drawing order.
    std::vector<const DrawCommand*> commandsOf(const std::string& nodeName) const;
    // The first command of that node, or nullptr.
    const DrawCommand* firstOf(const std::string& nodeName) const;
    // Names of the emitting nodes in drawing order ("" for a nameless node or none).
    std::vector<std::string> nodeNames() const;
    // The axis-aligned hull of a command's quad, in world units.
    static Rect boundsOf(const DrawCommand& command);

private:
    std::vector<DrawCommand> frame_;  // last complete frame, or loose commands
    std::vector<std::string> frameNames_;
    std::vector<DrawCommand> pending_;  // the frame being recorded
    std::vector<std::string> pendingNames_;
    bool inFrame_ = false;
    size_t frames_ = 0;
    FrameView view_;
};

}  // namespace eng
