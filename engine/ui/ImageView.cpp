// ImageView: one detached sprite stretched over the content rectangle.
#include "engine/ui/ImageView.h"

namespace eng::ui {

ImageViewPtr ImageView::create() {
    return std::make_shared<ImageView>();
}

ImageViewPtr ImageView::create(const std::string& image, TextureResType type) {
    ImageViewPtr view = create();
    view->loadTexture(image, type);
    return view;
}

// With its anchor at the bottom-left corner, the picture grows from the widget's origin, so
// scaling alone makes it cover the content rectangle.
ImageView::ImageView() : picture_(Sprite::create()) {
    picture_->setAnchorPoint(Vec2(0, 0));
}

void ImageView::loadTexture(const std::string& image, TextureResType type) {
    imageName_ = image;
    if (image.empty()) {
        picture_->setSpriteFrame(SpriteFramePtr());
    } else if (type == TextureResType::PLIST) {
        picture_->setSpriteFrame(image);
    } else {
        picture_->setTexture(image);
    }
    // The base version is called on purpose: this class's own override would set customSize_, and
    // later pictures would no longer change the size.
    if (!customSize_) {
        Node::setContentSize(picture_->getContentSize());
    }
    placePicture();
}

void ImageView::setContentSize(const Size& size) {
    customSize_ = true;
    Node::setContentSize(size);
    placePicture();
}

void ImageView::placePicture() {
    const Size& picture = picture_->getContentSize();
    const Size& size = getContentSize();
    // An empty picture has no size to divide by, so its scale is left alone. A 50x20 picture in a
    // 100x60 widget gets scales 2 and 3; the proportions are not kept.
    if (picture.width > 0 && picture.height > 0) {
        picture_->setScale(size.width / picture.width, size.height / picture.height);
    }
}

void ImageView::drawBehindChildren(Renderer& renderer, const AffineTransform& world) {
    drawPicture(renderer, world, *picture_, Color3B::white());
}

}  // namespace eng::ui
