// Textures: pixels in memory or decoded from their file when needed and let go again, the
// texture cache, and its preloader handing decodes from a worker to the main thread.
#include "TestImages.h"
#include "engine/base/Log.h"
#include "engine/events/MainThreadQueue.h"
#include "engine/media/Image.h"
#include "engine/media/Texture2D.h"
#include "engine/media/TextureCache.h"

#include <string>
#include <vector>

using eng::Color4B;
using eng::Image;
using eng::Texture2D;
using namespace media_test;

namespace {

// A noisy opaque picture as a PNG without alpha: big enough that a decode takes a moment, so
// a worker and the main thread can meet in the middle of one.
Bytes noisyRgbPng(int w, int h, uint32_t seed) {
    PngSpec spec{w, h, PNG_COLOR_TYPE_RGB, 8, {}, {}, {}};
    for (int i = 0; i < w * h * 3; ++i) {
        seed = seed * 1664525u + 1013904223u;
        spec.rows.push_back(static_cast<uint8_t>(seed >> 24));
    }
    return encodePng(spec);
}

}  // namespace

TEST(Texture, EmptyTextureIsAUsableObject) {
    auto texture = eng::Texture2D::createEmpty("missing.png");
    EXPECT_FALSE(texture->isValid());
    EXPECT_EQ(texture->getContentSize(), eng::Size(0, 0));
    EXPECT_EQ(texture->getPath(), "missing.png");
    EXPECT_EQ(texture->getPixel(0, 0), Color4B({0, 0, 0, 0}));
}

TEST(Texture, TakesThePixelsOfItsImage) {
    Image image;
    ASSERT_TRUE(image.initWithRgba(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    auto texture = eng::Texture2D::createWithImage(std::move(image), "/a.png");
    EXPECT_TRUE(texture->isValid());
    EXPECT_EQ(texture->getContentSize(), eng::Size(2, 1));
    EXPECT_EQ(texture->getPixel(1, 0), Color4B({5, 6, 7, 8}));
    EXPECT_EQ(texture->getPixel(2, 0), Color4B({0, 0, 0, 0}));
    EXPECT_TRUE(image.isEmpty());
}

TEST(Texture, BackendReleaseRunsOnceWithTheHandle) {
    int released = 0;
    void* seen = nullptr;
    int slot = 0;
    auto hook = [&](eng::Texture2D& t) {
        ++released;
        seen = t.getBackendHandle();
    };
    {
        auto texture = eng::Texture2D::createEmpty("t");
        texture->setBackendHandle(&slot, hook);
        texture->releaseBackend();  // context lost: freed now...
        EXPECT_EQ(released, 1);
        EXPECT_EQ(seen, &slot);
        EXPECT_EQ(texture->getBackendHandle(), nullptr);
        texture->setBackendHandle(&released, hook);  // ...uploaded again
        texture->setBackendHandle(&slot, hook);      // replacing frees the previous one
        EXPECT_EQ(released, 2);
        EXPECT_EQ(seen, &released);
    }
    EXPECT_EQ(released, 3);  // and dying frees the last
    EXPECT_EQ(seen, &slot);
}

TEST_F(ImageFiles, CacheDecodesEachFileOnce) {
    write("a.png", encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {7}, {}, {}}));
    auto* cache = eng::TextureCache::getInstance();
    auto first = cache->addImage("a.png");
    auto byFullPath = cache->addImage((dir_ / "a.png").string());
    auto again = cache->addImage("a.png");
    EXPECT_TRUE(first->isValid());
    EXPECT_EQ(first, byFullPath);
    EXPECT_EQ(first, again);
    EXPECT_EQ(cache->getDecodeCount(), 1u);
    EXPECT_EQ(first->getPath(), (dir_ / "a.png").string());
    EXPECT_EQ(cache->getTextureForKey("a.png"), first);
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);
}

TEST_F(ImageFiles, CacheRemembersFailuresSoTheyLogOnce) {
    write("broken.png", Bytes{0x89, 'P', 'N', 'G', 0});
    auto* cache = eng::TextureCache::getInstance();
    eng::LogCapture capture;
    for (int frame = 0; frame < 3; ++frame) {
        auto missing = cache->addImage("missing.png");
        auto broken = cache->addImage("broken.png");
        ASSERT_NE(missing, nullptr);
        ASSERT_NE(broken, nullptr);
        EXPECT_FALSE(missing->isValid());
        EXPECT_FALSE(broken->isValid());
    }
    EXPECT_EQ(capture.count("missing.png"), 1u);
    EXPECT_EQ(capture.count("broken.png"), 1u);
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(cache->getDecodeCount(), 1u);  // a missing file is never decoded

    // Once the file is fixed and the failure forgotten, the next add loads it.
    write("missing.png", encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {7}, {}, {}}));
    cache->removeTextureForKey("missing.png");
    EXPECT_TRUE(cache->addImage("missing.png")->isValid());
}

TEST_F(ImageFiles, CacheRemovalKeepsTexturesInUseAlive) {
    write("a.png", encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {1}, {}, {}}));
    write("b.png", encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {2}, {}, {}}));
    write("c.png", encodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {3}, {}, {}}));
    auto* cache = eng::TextureCache::getInstance();
    auto held = cache->addImage("a.png");
    cache->addImage("b.png");
    auto c = cache->addImage("c.png");
    ASSERT_EQ(cache->getTextureCount(), 3u);

    cache->removeUnusedTextures();  // only b has no user outside the cache
    EXPECT_EQ(cache->getTextureCount(), 2u);
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);

    cache->removeTexture(c);
    EXPECT_EQ(cache->getTextureForKey("c.png"), nullptr);
    EXPECT_TRUE(c->isValid());  // the holder's copy is untouched

    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(held->getPixel(0, 0), Color4B({1, 1, 1, 255}));
    EXPECT_NE(cache->addImage("a.png"), held);  // a fresh load after removal
    EXPECT_EQ(cache->getDecodeCount(), 4u);
}

TEST_F(ImageFiles, CacheTakesImagesMadeAtRunTime) {
    Image photo;
    ASSERT_TRUE(photo.initWithRgba(1, 1, {9, 9, 9, 255}));
    auto* cache = eng::TextureCache::getInstance();
    auto texture = cache->addImage(std::move(photo), "camera:last");
    EXPECT_EQ(cache->getTextureForKey("camera:last"), texture);
    EXPECT_EQ(texture->getContentSize(), eng::Size(1, 1));
    EXPECT_EQ(cache->getDecodeCount(), 0u);
}

TEST_F(ImageFiles, AFileTextureIsMeasuredAtOnceAndDecodedWhenItsPixelsAreNeeded) {
    write("photo.jpg", encodeJpeg(8, 4, 3, {200, 100, 50}));
    write("icon.png", encodePng({2, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}}));
    auto* cache = eng::TextureCache::getInstance();
    eng::LogCapture capture;

    auto photo = cache->addImageLazy("photo.jpg");
    auto icon = cache->addImageLazy("icon.png");
    EXPECT_EQ(cache->addImageLazy((dir_ / "photo.jpg").string()), photo);
    EXPECT_EQ(cache->addImage("photo.jpg"), photo);  // cached: a lookup, no decode
    EXPECT_TRUE(photo->isValid());
    EXPECT_EQ(photo->getContentSize(), eng::Size(8, 4));
    EXPECT_EQ(photo->getPixelFormat(), Texture2D::PixelFormat::RGB888);
    EXPECT_EQ(icon->getPixelFormat(), Texture2D::PixelFormat::RGBA8888);
    EXPECT_FALSE(photo->hasPixels());
    EXPECT_EQ(cache->getDecodeCount(), 0u);

    const Color4B pixel = photo->getPixel(7, 3);
    EXPECT_NEAR(pixel.r, 200, 3);
    EXPECT_EQ(pixel.a, 255);
    EXPECT_EQ(icon->getPixel(1, 0), Color4B({5, 6, 7, 8}));
    EXPECT_TRUE(photo->hasPixels());
    photo->loadPixels();
    EXPECT_EQ(cache->getDecodeCount(), 2u);

    // Let go (a renderer holds its own copy now), then wanted again: the file is decoded again.
    EXPECT_TRUE(photo->discardPixels());
    EXPECT_FALSE(photo->hasPixels());
    EXPECT_EQ(photo->getPixel(7, 3), pixel);
    EXPECT_EQ(cache->getDecodeCount(), 3u);
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Texture, PixelsMadeInMemoryAreNeverLetGo) {
    Image image;
    ASSERT_TRUE(image.initWithRgba(1, 1, {9, 8, 7, 6}));
    auto texture = Texture2D::createWithImage(std::move(image), "camera:last");
    EXPECT_FALSE(texture->isFileBacked());
    EXPECT_FALSE(texture->discardPixels());
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(texture->getPixel(0, 0), Color4B({9, 8, 7, 6}));
}

// What goes wrong with a file shows when it is first met: a missing or broken header when the
// texture is added, a broken body when it is decoded; one line each, never again.
TEST_F(ImageFiles, AFileTextureFailsOnceWhereItsFaultShows) {
    Bytes png = noisyPng(32);
    Bytes corrupt = png;
    corrupt[corrupt.size() / 2] ^= 0xFF;
    write("corrupt.png", corrupt);
    write("header.png", Bytes(png.begin(), png.begin() + 8));
    write("resized.png", png);
    struct Case {
        const char* file;
        bool validAtFirst;
        const char* fault;
    };
    const Case cases[] = {
        {"missing.png", false, "texture: missing.png: file not found"},
        {"header.png", false, "corrupt PNG header"},
        {"corrupt.png", true, "corrupt PNG data"},
        // Measured at 32 x 32, then replaced by another picture before it was decoded.
        {"resized.png", true, "the file changed from 32 x 32 to 16 x 16"},
    };
    auto* cache = eng::TextureCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        eng::LogCapture capture;
        auto texture = cache->addImageLazy(c.file);
        EXPECT_EQ(texture->isValid(), c.validAtFirst);
        EXPECT_EQ(capture.lines().size(), c.validAtFirst ? 0u : 1u);
        if (std::string(c.file) == "resized.png") {
            write(c.file, noisyPng(16));
        }
        EXPECT_EQ(texture->loadPixels(), nullptr);
        EXPECT_EQ(texture->loadPixels(), nullptr);
        EXPECT_EQ(texture->getPixel(0, 0), Color4B({0, 0, 0, 0}));
        EXPECT_FALSE(texture->isValid());
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_TRUE(capture.contains(c.fault)) << capture.lines()[0];
    }
}

// ---- preloading ----

class Preload : public ImageFiles {
protected:
    // n noisy opaque pictures, added lazily in order.
    std::vector<eng::Texture2DPtr> addPictures(int n) {
        std::vector<eng::Texture2DPtr> textures;
        for (int i = 0; i < n; ++i) {
            const std::string name = "sheet" + std::to_string(i) + ".png";
            write(name, noisyRgbPng(96, 64, 7u + static_cast<uint32_t>(i)));
            textures.push_back(eng::TextureCache::getInstance()->addImageLazy(name));
        }
        return textures;
    }
    eng::MainThreadQueue queue_;
};

TEST_F(Preload, TheWorkerDecodesAndThePixelsArriveAtTheDrain) {
    auto textures = addPictures(3);
    Bytes corrupt = noisyPng(32);
    corrupt[corrupt.size() / 2] ^= 0xFF;
    write("corrupt.png", corrupt);
    auto* cache = eng::TextureCache::getInstance();
    auto broken = cache->addImageLazy("corrupt.png");
    auto decoded = cache->addImage("sheet0.png");  // already cached lazily: stays lazy
    write("eager.png", noisyRgbPng(8, 8, 1));
    cache->addImage("eager.png");  // decoded at once: nothing to preload
    eng::LogCapture capture;

    EXPECT_EQ(cache->preloadAsync(queue_), 4u);
    EXPECT_EQ(cache->preloadAsync(queue_), 0u);  // every one is on its way already
    cache->finishPreloads();
    // Done on the worker, but nothing reached a texture or the log outside the main thread.
    for (const auto& texture : textures) {
        EXPECT_FALSE(texture->hasPixels());
    }
    EXPECT_TRUE(broken->isValid());
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(queue_.size(), 4u);

    queue_.drain();
    for (const auto& texture : textures) {
        EXPECT_TRUE(texture->hasPixels());
    }
    EXPECT_FALSE(broken->isValid());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains("corrupt.png: corrupt PNG data"));
    EXPECT_EQ(cache->getDecodeCount(), 5u);
    EXPECT_EQ(cache->preloadAsync(queue_), 0u);
}

// The next screen's sheets decode ahead, and only they; a host that draws nothing decodes
// nothing ahead, and what is drawn still decodes when drawn.
TEST_F(Preload, OnlyWhatIsAskedForAndNothingWhenTheHostDecodesNothingAhead) {
    auto* cache = eng::TextureCache::getInstance();
    auto textures = addPictures(3);
    EXPECT_EQ(cache->preloadAsync(queue_, {textures[1]}), 1u);
    cache->finishPreloads();
    queue_.drain();
    EXPECT_FALSE(textures[0]->hasPixels());
    EXPECT_TRUE(textures[1]->hasPixels());
    EXPECT_FALSE(textures[2]->hasPixels());

    cache->setDecodeAhead(false);
    EXPECT_EQ(cache->preloadAsync(queue_), 0u);
    EXPECT_EQ(cache->preloadAsync(queue_, textures), 0u);
    EXPECT_NE(textures[0]->loadPixels(), nullptr);
}

// A sheet no screen needs lets its pixels, its renderer's copy and its preload go, keeps its
// size, and comes back the same when drawn again; pixels made in memory stay.
TEST_F(Preload, AnEvictedTextureKeepsItsSizeAndComesBackTheSame) {
    auto* cache = eng::TextureCache::getInstance();
    auto textures = addPictures(2);
    const Color4B pixel = textures[0]->getPixel(95, 63);
    int released = 0;
    int slot = 0;
    textures[0]->setBackendHandle(&slot, [&](Texture2D&) { ++released; });
    ASSERT_EQ(cache->preloadAsync(queue_, {textures[1]}), 1u);

    EXPECT_TRUE(textures[0]->evict());
    EXPECT_TRUE(textures[1]->evict());
    EXPECT_EQ(released, 1);
    EXPECT_EQ(textures[0]->getBackendHandle(), nullptr);
    EXPECT_FALSE(textures[0]->hasPixels());
    EXPECT_FALSE(textures[1]->hasPendingDecode());
    cache->finishPreloads();
    queue_.drain();
    EXPECT_FALSE(textures[1]->hasPixels()) << "a dropped preload brings nothing";
    EXPECT_FALSE(textures[0]->evict()) << "nothing left to let go";
    EXPECT_EQ(textures[0]->getContentSize(), eng::Size(96, 64));
    EXPECT_EQ(textures[0]->getPixel(95, 63), pixel);

    Image image;
    ASSERT_TRUE(image.initWithRgba(1, 1, {1, 2, 3, 4}));
    auto made = Texture2D::createWithImage(std::move(image), "made");
    EXPECT_FALSE(made->evict());
    EXPECT_TRUE(made->hasPixels());
}

// Whenever the main thread needs pixels (before the worker began, while it decodes, after it
// finished but before the drain), it gets them at once and the file is decoded exactly once.
TEST_F(Preload, PixelsNeededFirstAreDecodedOnceWhoeverComesFirst) {
    auto* cache = eng::TextureCache::getInstance();
    auto textures = addPictures(6);
    std::vector<Color4B> expected;
    for (const auto& texture : textures) {
        expected.push_back(texture->getPixel(95, 63));
        texture->discardPixels();
    }
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const size_t before = cache->getDecodeCount();
        ASSERT_EQ(cache->preloadAsync(queue_), textures.size());
        // From the back, so the main thread meets the worker somewhere along the way.
        for (size_t i = textures.size(); i-- > 0;) {
            ASSERT_NE(textures[i]->loadPixels(), nullptr);
            EXPECT_EQ(textures[i]->getPixel(95, 63), expected[i]);
        }
        cache->finishPreloads();
        queue_.drain();
        EXPECT_EQ(cache->getDecodeCount() - before, textures.size());
        for (const auto& texture : textures) {
            EXPECT_TRUE(texture->hasPixels());
            texture->discardPixels();
        }
    }
}

TEST_F(Preload, ACacheDestroyedMidwayLeavesEveryTextureWhole) {
    auto textures = addPictures(8);
    eng::TextureCache::getInstance()->preloadAsync(queue_);
    eng::TextureCache::destroyInstance();  // waits for the decode under way, drops the rest
    queue_.drain();
    for (const auto& texture : textures) {
        EXPECT_NE(texture->loadPixels(), nullptr);
    }
    textures.clear();
    // Results posted for textures that are gone now find nobody.
    auto more = addPictures(2);
    eng::TextureCache::getInstance()->preloadAsync(queue_);
    eng::TextureCache::getInstance()->finishPreloads();
    more.clear();
    eng::TextureCache::destroyInstance();
    queue_.drain();
}
