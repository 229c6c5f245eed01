// A widget showing one picture (a sheet frame or an image file), e.g. a photo slot or an icon.
#pragma once

#include <memory>
#include <string>

#include "engine/nodes/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class ImageView;
using ImageViewPtr = std::shared_ptr<ImageView>;

class ImageView : public Widget {
public:
    static ImageViewPtr create();
    static ImageViewPtr create(const std::string& image,
                               TextureResType type = TextureResType::LOCAL);
    ImageView();

    // Replaces the picture; "" clears it. A missing file or frame shows nothing (the caches
    // log it). The content size follows the picture unless a size was set.
    void loadTexture(const std::string& image, TextureResType type = TextureResType::LOCAL);
    bool hasImage() const { return picture_->hasContent(); }
    // The sheet frame or file last loaded, for debugging and tests.
    const std::string& getImageName() const { return imageName_; }

    // A set size sticks: later pictures are stretched to fill it.
    void setContentSize(const Size& size) override;

protected:
    void drawBehindChildren(Renderer& renderer, const AffineTransform& world) override;

private:
    void placePicture();

    SpritePtr picture_;  // detached: drawn by this widget, never a child
    std::string imageName_;
    bool customSize_ = false;
};

}  // namespace eng::ui
