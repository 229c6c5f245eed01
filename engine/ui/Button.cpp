// Button: picks the picture for its state each frame and keeps the title centred.
#include "engine/ui/Button.h"

#include <cmath>

#include "engine/base/Diagnostics.h"

namespace eng::ui {

namespace {

// Selector that picture() turns into one of the three sprite members, so the three public loaders
// can share loadPicture().
enum Picture { kNormal, kPressed, kDisabled };

}  // namespace

ButtonPtr Button::create() {
    return std::make_shared<Button>();
}

ButtonPtr Button::create(const std::string& normal, const std::string& pressed,
                         const std::string& disabled, TextureResType type) {
    ButtonPtr button = create();
    button->loadTextures(normal, pressed, disabled, type);
    return button;
}

// All three sprites exist from construction, with or without an image, so the other methods
// dereference them without a null check. The title label is different: it stays null until title()
// is first called.
Button::Button()
    : normal_(Sprite::create()), pressed_(Sprite::create()), disabled_(Sprite::create()) {
    setTouchEnabled(true);
}

SpritePtr& Button::picture(int which) {
    return which == kNormal ? normal_ : which == kPressed ? pressed_ : disabled_;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& image, TextureResType type) {
    loadPicture(kNormal, image, type);
}

void Button::loadTexturePressed(const std::string& image, TextureResType type) {
    loadPicture(kPressed, image, type);
}

void Button::loadTextureDisabled(const std::string& image, TextureResType type) {
    loadPicture(kDisabled, image, type);
}

void Button::loadPicture(int which, const std::string& image, TextureResType type) {
    Sprite& sprite = *picture(which);
    // An empty name means no picture for this state: a null frame is set and no image is looked
    // up.
    if (image.empty()) {
        sprite.setSpriteFrame(SpriteFramePtr());
    } else if (type == TextureResType::PLIST) {
        sprite.setSpriteFrame(image);
    } else {
        sprite.setTexture(image);
    }
    // Only the normal picture sizes the button, and only until setContentSize() has been called: a
    // 120x40 picture gives a 120x40 button, but after setContentSize() with 200x60 it stays
    // 200x60. The base method is named explicitly because the override would set customSize_, and
    // later normal pictures could no longer resize the button.
    if (which == kNormal && !customSize_) {
        Node::setContentSize(normal_->getContentSize());
    }
    placePictures();
}

void Button::setContentSize(const Size& size) {
    customSize_ = true;
    Node::setContentSize(size);
    placePictures();
}

// Puts the pictures and any title at half the content size, so 120x40 gives (60, 20). It has to
// run again after each size change and once the title exists.
void Button::placePictures() {
    const Size& size = getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    for (const SpritePtr& sprite : {normal_, pressed_, disabled_}) {
        sprite->setPosition(centre);  // sprites are anchored at their centre
    }
    if (title_) {
        title_->setPosition(centre);
    }
}

// Makes the label on first use and applies the remembered scale and colour, so both can be set
// before there is a title.
Label& Button::title() {
    if (!title_) {
        title_ = std::make_shared<Label>();
        title_->setAlignment(TextHAlignment::CENTER);
        title_->setScale(titleScale_);
        adoptRenderer(title_, titleColor_);
        placePictures();
    }
    return *title_;
}

void Button::setTitleText(const std::string& text) {
    title().setString(text);
}

// Checks title_ directly instead of calling title(), so reading the text never creates a label.
std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleFntFile(const std::string& fntFile) {
    title().setBMFontFilePath(fntFile);
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) {
        setRendererTint(title_.get(), color);
    }
}

void Button::setTitleFontScale(float scale) {
    // NaN and infinity are refused before anything is stored; zero and negative scales pass.
    if (!std::isfinite(scale)) {
        diagnose(DiagnosticKind::RefusedValue, getName(),
                 "Button '%s': title scale %g is not a number; keeping %g", getName().c_str(),
                 scale, titleScale_);
        return;
    }
    titleScale_ = scale;
    if (title_) {
        title_->setScale(scale);
    }
}

void Button::drawBehindChildren(Renderer& renderer, const AffineTransform& world) {
    // Disabled wins over everything; a button without a disabled image (or whose image did not
    // load), or one that is merely not bright, shows the normal image dimmed. Held without a
    // pressed image, it keeps showing the normal one.
    const Sprite* shown = normal_.get();
    Color3B tint = Color3B::white();
    if (!isEnabled()) {
        if (disabled_->hasContent()) {
            shown = disabled_.get();
        } else {
            tint = kDimmedTint;
        }
    } else if (!isBright()) {
        // Tested before the highlight, so a button that is not bright keeps its dimmed normal
        // picture even while held.
        tint = kDimmedTint;
    } else if (isHighlighted() && pressed_->hasContent()) {
        shown = pressed_.get();
    }
    drawPicture(renderer, world, *shown, tint);
}

}  // namespace eng::ui
