// Parsing cost of a large bitmap font (a CJK page set), what a first label pays on load.
#include "engine/media/BMFont.h"
#include "engine/media/Utf.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// ~3,000 characters (ASCII plus kana and kanji) and a few hundred kerning pairs, laid out the
// way exporters write them.
std::string makeLargeFont() {
    std::string text =
        "info face=\"Round Gothic\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
        "smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n"
        "common lineHeight=36 base=29 scaleW=1024 scaleH=1024 pages=4 packed=0\n";
    for (int page = 0; page < 4; ++page) {
        text += "page id=" + std::to_string(page) + " file=\"large_" + std::to_string(page) +
                ".png\"\n";
    }
    text += "chars count=3000\n";
    char line[200];
    for (int i = 0; i < 3000; ++i) {
        int id = i < 95 ? 32 + i : 0x3040 + i;
        snprintf(line, sizeof line,
                 "char id=%-5d x=%-4d y=%-4d width=%-4d height=%-4d xoffset=%-4d yoffset=%-4d "
                 "xadvance=%-4d page=%-2d chnl=15\n",
                 id, (i * 33) % 1000, (i / 30) * 34 % 1000, 30, 32, i % 3 - 1, i % 5, 31, i / 750);
        text += line;
    }
    text += "kernings count=300\n";
    for (int i = 0; i < 300; ++i) {
        snprintf(line, sizeof line, "kerning first=%-3d second=%-3d amount=-%d\n", 65 + i % 26,
                 97 + i / 26, 1 + i % 3);
        text += line;
    }
    return text;
}

void BM_ParseLargeFnt(benchmark::State& state) {
    const std::string text = makeLargeFont();
    for (auto _ : state) {
        auto font = eng::BMFont::parse(text, "fonts/large.fnt");
        benchmark::DoNotOptimize(font);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLargeFnt);

// A long label's worth of Japanese text, converted once per label change.
void BM_Utf8ToUtf16(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86 score 123\n";
    }
    for (auto _ : state) {
        std::u16string out = eng::utf8ToUtf16(text);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Utf8ToUtf16);

}  // namespace
