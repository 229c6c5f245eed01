// Keeps draw commands per frame for tests; a frame becomes visible only once it is complete, so a
// test never reads half a frame.
#include "engine/scene/RecordingRenderer.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

void RecordingRenderer::beginFrame() {
    if (inFrame_) {
        log("RecordingRenderer: beginFrame inside an open frame; dropping its %zu commands",
            pending_.size());
    }
    // The last finished frame in frame_ is left alone, so queries keep answering from it until
    // endFrame replaces it.
    pending_.clear();
    pendingNames_.clear();
    inFrame_ = true;
}

void RecordingRenderer::submit(const DrawCommand& command) {
    // The name is copied now because the node may be renamed or destroyed before a query runs;
    // lookups compare this copy and never dereference the node.
    std::string name = command.node != nullptr ? command.node->getName() : std::string();
    if (inFrame_) {
        pending_.push_back(command);
        pendingNames_.push_back(std::move(name));
    } else {
        // Outside a frame the command joins the finished frame and is visible at once, until the
        // next endFrame overwrites it.
        frame_.push_back(command);
        frameNames_.push_back(std::move(name));
    }
}

void RecordingRenderer::endFrame() {
    if (!inFrame_) {
        log("RecordingRenderer: endFrame without beginFrame; ignored");
        return;
    }
    frame_ = std::move(pending_);
    frameNames_ = std::move(pendingNames_);
    // A moved-from vector has unspecified contents, so both are emptied explicitly.
    pending_.clear();
    pendingNames_.clear();
    inFrame_ = false;
    ++frames_;
}

// Drops finished and pending commands alike, but frames_ keeps its count.
void RecordingRenderer::clear() {
    frame_.clear();
    frameNames_.clear();
    pending_.clear();
    pendingNames_.clear();
    inFrame_ = false;
}

// The pointers refer into frame_, so a later endFrame, clear or submit outside a frame can leave
// them dangling.
std::vector<const DrawCommand*> RecordingRenderer::commandsOf(const std::string& nodeName) const {
    std::vector<const DrawCommand*> out;
    for (size_t i = 0; i < frame_.size(); ++i) {
        // Commands without a node are stored under an empty name; the null test keeps them out of
        // a search for unnamed nodes.
        if (frame_[i].node != nullptr && frameNames_[i] == nodeName) {
            out.push_back(&frame_[i]);
        }
    }
    return out;
}

const DrawCommand* RecordingRenderer::firstOf(const std::string& nodeName) const {
    for (size_t i = 0; i < frame_.size(); ++i) {
        if (frame_[i].node != nullptr && frameNames_[i] == nodeName) {
            return &frame_[i];
        }
    }
    return nullptr;
}

std::vector<std::string> RecordingRenderer::nodeNames() const {
    return frameNames_;
}

Rect RecordingRenderer::boundsOf(const DrawCommand& command) {
    return boundsOfPoints(command.quad, 4);
}

}  // namespace eng
