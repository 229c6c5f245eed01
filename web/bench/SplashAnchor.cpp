// The anchor of the web build's start-up figure (make web-bench): the least a page built the
// same way can do to show the splash: start SDL, decode the splash PNG with libpng, draw it once.
// The page notes when that first frame is presented, as the game's page does for its splash.
#include <SDL.h>
#include <emscripten/emscripten.h>
#include <png.h>

#include <cstdio>
#include <vector>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "anchor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("anchor", 0, 0, 320, 568, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, "/splash.png")) {
        std::fprintf(stderr, "anchor: %s\n", image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                          static_cast<int>(image.width), static_cast<int>(image.height));
    SDL_UpdateTexture(texture, nullptr, pixels.data(), static_cast<int>(image.width * 4));
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    EM_ASM({ Module.ahaFirstFrame = performance.now(); });
    return 0;
}
