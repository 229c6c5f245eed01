// A tiny baked pack in a temporary folder, made the way the baker makes one: settings.plist with
// stage 1, the five stage sheets, and stage 1's two photographs in the second sheet (not the
// first, so a reader that only looks in one sheet is caught). The change is an orange block at
// 140,110 80x60, which covers cells 23 24 33 34.
#pragma once

#include "engine/base/Value.h"
#include "tools/bake/lib/PlistWriter.h"
#include "tools/bake/lib/PngWriter.h"
#include "tools/stage/lib/StagePack.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace stagetest {

namespace fs = std::filesystem;
using eng::Value;
using eng::ValueMap;

inline void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The photograph every fixture stage starts from: a gradient and two discs, so the picture is
// not flat and the change lies on top of detail.
inline void drawScene(cairo_t* cr) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 640, 480);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.30, 0.40, 0.55);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.45, 0.60, 0.40);
    cairo_set_source(cr, sky);
    cairo_rectangle(cr, 0, 0, 640, 480);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgb(cr, 0.25, 0.30, 0.35);
    cairo_arc(cr, 420, 300, 90, 0, 6.2832);
    cairo_fill(cr);
    cairo_arc(cr, 180, 140, 50, 0, 6.2832);
    cairo_fill(cr);
}

class FixturePack {
public:
    static constexpr int kChangeX = 140, kChangeY = 110, kChangeW = 80, kChangeH = 60;
    inline static const std::vector<int> kCells = {23, 24, 33, 34};

    FixturePack() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("aha-stage-" + std::to_string(::getpid()) + "-" +
                                            info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir_);
        writeSettings(kCells, 12);
        writeSheet("{{0,0},{640,480}}", "{{0,480},{640,480}}");
        // Every other stage sheet is there and empty.
        for (const std::string& sheet : eng::stage::stageSheets()) {
            if (sheet == "other_image/stage01.plist") {
                continue;
            }
            const std::string stem = fs::path(sheet).stem().string();
            writeFile(dir_ / sheet, eng::bake::writePlist(sheetPlist(stem + ".png", {})));
            writeFile(dir_ / "other_image" / (stem + ".png"), png(8, 8, false));
        }
    }
    ~FixturePack() { fs::remove_all(dir_); }
    FixturePack(const FixturePack&) = delete;
    FixturePack& operator=(const FixturePack&) = delete;

    const fs::path& dir() const { return dir_; }

    // Stage 1 with these answer cells and time (the rest of "stage" stays as the game has it).
    void writeSettings(const std::vector<int>& answer, double time) {
        ValueMap cells;
        for (size_t i = 0; i < answer.size(); ++i) {
            cells[std::to_string(i + 1)] = Value(answer[i]);
        }
        ValueMap stage1{{"time", Value(time)}, {"answer", Value(cells)}};
        writeStages(ValueMap{{"answer_time", Value(5)}, {"1", Value(stage1)}});
    }
    void writeStages(const ValueMap& stages) {
        writeFile(dir_ / "settings.plist",
                  eng::bake::writePlist(ValueMap{{"stage", Value(stages)}}));
    }

    // other_image/stage01.plist and .png: the texture holds before over after, 640 x 960; the
    // rectangles say where the sheet claims each frame is ("" leaves the frame out).
    void writeSheet(const std::string& beforeRect, const std::string& afterRect) {
        ValueMap frames;
        if (!beforeRect.empty()) {
            frames["aha_01.jpg"] = frame(beforeRect);
        }
        if (!afterRect.empty()) {
            frames["aha_01a.png"] = frame(afterRect);
        }
        writeFile(dir_ / "other_image/stage01.plist",
                  eng::bake::writePlist(sheetPlist("stage01.png", frames)));
        writeFile(dir_ / "other_image/stage01.png", png(640, 960, true));
    }

    // The same sheet, but the after photo as the baker writes it: only the changed block, a
    // trimmed frame that says where in the 640 x 480 picture it lies.
    void writeTrimmedSheet(const std::string& sourceColorRect) {
        ValueMap after{{"frame", Value("{{140,590},{80,60}}")},
                       {"offset", Value("{-140,100}")},
                       {"rotated", Value(false)},
                       {"sourceColorRect", Value(sourceColorRect)},
                       {"sourceSize", Value("{640,480}")}};
        ValueMap frames{{"aha_01.jpg", frame("{{0,0},{640,480}}")}, {"aha_01a.png", Value(after)}};
        writeFile(dir_ / "other_image/stage01.plist",
                  eng::bake::writePlist(sheetPlist("stage01.png", frames)));
        writeFile(dir_ / "other_image/stage01.png", png(640, 960, true));
    }

private:
    static Value frame(const std::string& rect) {
        return Value(ValueMap{{"frame", Value(rect)},
                              {"offset", Value("{0,0}")},
                              {"rotated", Value(false)},
                              {"sourceSize", Value("{640,480}")}});
    }
    static ValueMap sheetPlist(const std::string& texture, const ValueMap& frames) {
        return ValueMap{{"frames", Value(frames)},
                        {"metadata", Value(ValueMap{{"format", Value(2)},
                                                    {"textureFileName", Value(texture)}})}};
    }
    // The stage sheet (before at the top, after below) or a plain little texture.
    static std::string png(int w, int h, bool stage) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        if (stage) {
            drawScene(cr);
            cairo_translate(cr, 0, 480);
            drawScene(cr);
            cairo_set_source_rgb(cr, 1.0, 0.5, 0.0);
            cairo_rectangle(cr, kChangeX, kChangeY, kChangeW, kChangeH);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        std::string bytes, error;
        EXPECT_TRUE(eng::bake::encodePng(s, bytes, error)) << error;
        cairo_surface_destroy(s);
        return bytes;
    }

    fs::path dir_;
};

}  // namespace stagetest
