// A pressable picture: normal, pressed and disabled images, an optional title on a bitmap font,
// and touch on from the start.
#pragma once

#include <memory>
#include <string>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class Button;
using ButtonPtr = std::shared_ptr<Button>;

class Button : public Widget {
public:
    // What a dimmed button's picture is multiplied by: 128/255, about half brightness.
    static constexpr Color3B kDimmedTint{128, 128, 128};

    static ButtonPtr create();
    static ButtonPtr create(const std::string& normal, const std::string& pressed = "",
                            const std::string& disabled = "",
                            TextureResType type = TextureResType::LOCAL);
    Button();

    // An empty name leaves that image out. A missing file or frame shows nothing (the caches
    // log it). The content size follows the normal image unless a size was set.
    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& image, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& image, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& image, TextureResType type = TextureResType::LOCAL);

    // A set size is the touch area; the images stay at their own size, centred in it.
    void setContentSize(const Size& size) override;

    // The title is a Label centred on the button, above its images and behind its children.
    // It is made by the first of these calls; until then getTitleLabel() is nullptr.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFntFile(const std::string& fntFile);
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const { return titleColor_; }
    void setTitleFontScale(float scale);
    float getTitleFontScale() const { return titleScale_; }
    Label* getTitleLabel() const { return title_.get(); }

protected:
    void drawBehindChildren(Renderer& renderer, const AffineTransform& world) override;

private:
    SpritePtr& picture(int which);
    void loadPicture(int which, const std::string& image, TextureResType type);
    void placePictures();
    Label& title();

    // Detached: drawn by the button itself so their commands are credited to it.
    SpritePtr normal_, pressed_, disabled_;
    bool customSize_ = false;
    LabelPtr title_;
    Color3B titleColor_ = Color3B::white();
    float titleScale_ = 1;
};

}  // namespace eng::ui
