// Parser for the text flavour of .fnt files: one tagged line per record, key=value fields.
#include "engine/media/BMFont.h"

#include "engine/base/Diagnostics.h"
#include "engine/base/FileUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <optional>

namespace eng {

namespace {

// Turns the text of a .fnt file into a BMFont with character records, kerning pairs and page image
// paths. loadFile() finds and reads the file, and parse() runs a BMFontParser over its text. The
// parser splits the text into lines, tokenizes each one and stores most values straight into the
// font, but holds characters back until finish() knows all pages. A bad line costs only itself,
// while a font without a usable 'common' or 'page' line is refused as a whole.
constexpr int kMaxPages = 256;             // page ids are a byte in every exporter we use
constexpr uint32_t kMaxCodeUnit = 0xFFFF;  // labels look characters up by UTF-16 code unit
constexpr size_t kMaxReserve = 65536;      // a junk "count" must not allocate gigabytes
constexpr int kMaxLoggedLines = 10;

// '\r' counts as space so that files with CRLF line ends do not carry it into the last value of a
// line. '\n' cannot occur here, since run() splits on it.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

struct Field {
    std::string_view key, value;
};

// The tag and fields of one line. Values are views into the text.
struct Line {
    std::string_view tag;
    std::vector<Field> fields;
    // The first field wins when a key is repeated. nullopt means the key is absent, which differs
    // from a key with an empty value.
    std::optional<std::string_view> find(std::string_view key) const {
        for (const Field& f : fields) {
            if (f.key == key) {
                return f.value;
            }
        }
        return std::nullopt;
    }
};

// False only for an unterminated quote; a bare word without '=' is ignored like any field we
// do not read.
bool tokenize(std::string_view text, Line& line) {
    // The parser reuses one Line for the whole file, so fields of the previous line must go;
    // clearing keeps the vector's storage.
    line.fields.clear();
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < text.size() && isSpace(text[i])) {
            ++i;
        }
    };
    skipSpace();
    size_t start = i;
    while (i < text.size() && !isSpace(text[i])) {
        ++i;
    }
    line.tag = text.substr(start, i - start);
    while (true) {
        skipSpace();
        if (i >= text.size()) {
            return true;
        }
        start = i;
        while (i < text.size() && !isSpace(text[i]) && text[i] != '=') {
            ++i;
        }
        std::string_view key = text.substr(start, i - start);
        // The word ended at a space or at the end of the line. There may be no space before '=':
        // "x = 5" does not give a field named x.
        if (i >= text.size() || text[i] != '=') {
            continue;
        }
        ++i;
        // Quotes let a value contain spaces, as in face="My Font". There is no escape character,
        // so the next quote ends the value.
        if (i < text.size() && text[i] == '"') {
            size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                return false;
            }
            line.fields.push_back({key, text.substr(i + 1, close - i - 1)});
            i = close + 1;
        } else {
            start = i;
            while (i < text.size() && !isSpace(text[i])) {
                ++i;
            }
            line.fields.push_back({key, text.substr(start, i - start)});
        }
    }
}

// Keeps the slash, so a file name can be appended directly: "fonts/a.fnt" gives "fonts/" and
// "a.fnt" gives "".
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Reads one file's lines into a BMFont, logging each problem with its line number.
class BMFontParser {
public:
    // Holds a view and a reference, so text and path must outlive the parser. An object serves for
    // one run(), because the counters and flags are not reset.
    BMFontParser(std::string_view text, const std::string& path) : text_(text), path_(path) {}

    std::shared_ptr<BMFont> run() {
        font_ = std::shared_ptr<BMFont>(new BMFont());
        // A UTF-8 byte order mark would otherwise stick to the first tag and turn that line into
        // an unknown one.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
            text_.remove_prefix(3);
        }
        size_t pos = 0;
        // With <= a last line without '\n' is handled like the others. Text that ends in '\n'
        // yields one more, empty line, which parseLine() ignores.
        while (pos <= text_.size()) {
            size_t end = text_.find('\n', pos);
            if (end == std::string_view::npos) {
                end = text_.size();
            }
            ++lineNo_;
            parseLine(text_.substr(pos, end - pos));
            pos = end + 1;
        }
        return finish();
    }

private:
    struct PendingChar {
        BMFontChar ch;
        int lineNo;
    };

    // One log line per skipped line, up to a limit: a file that is not a font at all (a PNG
    // under the wrong name) would otherwise print a line for every line of junk.
    [[gnu::format(printf, 3, 4)]] void skipLine(int lineNo, const char* format, ...) {
        // Counting goes on past the limit so that finish() can report the rest: 25 bad lines give
        // 10 log lines and one that says 15 more.
        if (++skipped_ > kMaxLoggedLines) {
            return;
        }
        char why[256];
        va_list args;
        va_start(args, format);
        vsnprintf(why, sizeof why, format, args);
        va_end(args);
        diagnose(DiagnosticKind::BadFont, path_, "%s:%d: %s; line skipped", path_.c_str(), lineNo,
                 why);
    }

    // Reads an integer field into out; logs and returns false when it is missing (and
    // required) or not a whole number in [low, high].
    bool readInt(const Line& line, std::string_view key, bool required, long long low,
                 long long high, int& out) {
        std::optional<std::string_view> value = line.find(key);
        if (!value) {
            if (!required) {
                // An absent optional field counts as success and leaves out untouched, so the
                // caller's initial value is the default.
                return true;
            }
            skipLine(lineNo_, "'%.*s' has no %.*s", static_cast<int>(line.tag.size()),
                     line.tag.data(), static_cast<int>(key.size()), key.data());
            return false;
        }
        long long parsed = 0;
        const char* first = value->data();
        const char* last = first + value->size();
        auto [ptr, ec] = std::from_chars(first, last, parsed);
        // from_chars() reports overflow through ec and stops at the first character it cannot use,
        // so the ptr test refuses "12px". The ranges passed by the callers all fit an int, which
        // keeps the cast below exact.
        if (ec != std::errc() || ptr != last || value->empty() || parsed < low || parsed > high) {
            skipLine(lineNo_, "'%.*s' has a bad %.*s \"%.*s\"", static_cast<int>(line.tag.size()),
                     line.tag.data(), static_cast<int>(key.size()), key.data(),
                     static_cast<int>(std::min<size_t>(value->size(), 40)), value->data());
            return false;
        }
        out = static_cast<int>(parsed);
        return true;
    }

    void parseLine(std::string_view text) {
        if (!tokenize(text, line_)) {
            skipLine(lineNo_, "unterminated quote");
            return;
        }
        const Line& l = line_;
        if (l.tag.empty()) {
            return;
        }
        if (l.tag == "info") {
            parseInfo(l);
        } else if (l.tag == "common") {
            parseCommon(l);
        } else if (l.tag == "page") {
            parsePage(l);
        } else if (l.tag == "chars" || l.tag == "kernings") {
            int count = 0;
            // The count is only a hint for reserving memory. How many records the font gets
            // depends on the lines that follow, so a wrong count does no harm.
            if (readInt(l, "count", false, 0, INT32_MAX, count)) {
                size_t n = std::min<size_t>(count, kMaxReserve);
                if (l.tag == "chars") {
                    pending_.reserve(n);
                } else {
                    font_->kernings_.reserve(n);
                }
            }
        } else if (l.tag == "char") {
            parseChar(l);
        } else if (l.tag == "kerning") {
            parseKerning(l);
        } else {
            skipLine(lineNo_, "unknown line '%.*s'",
                     static_cast<int>(std::min<size_t>(l.tag.size(), 40)), l.tag.data());
        }
    }

    void parseInfo(const Line& l) {
        int size = 0;
        if (!readInt(l, "size", false, -100000, 100000, size)) {
            return;
        }
        // Only the magnitude is kept: size=-32 is stored as 32.
        font_->size_ = size < 0 ? -size : size;
        if (auto face = l.find("face")) {
            font_->face_ = std::string(*face);
        }
    }

    void parseCommon(const Line& l) {
        if (haveCommon_) {
            skipLine(lineNo_, "second 'common'");
            return;
        }
        // Read into locals first, so a line with one bad field changes nothing in the font and a
        // later, correct 'common' is still accepted. pages stays -1 when the field is absent,
        // which tells finish() to skip the comparison.
        int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = -1;
        if (!readInt(l, "lineHeight", true, 1, 100000, lineHeight) ||
            !readInt(l, "base", true, -100000, 100000, base) ||
            !readInt(l, "scaleW", true, 1, 100000, scaleW) ||
            !readInt(l, "scaleH", true, 1, 100000, scaleH) ||
            !readInt(l, "pages", false, 0, kMaxPages, pages)) {
            return;
        }
        haveCommon_ = true;
        font_->lineHeight_ = lineHeight;
        font_->base_ = base;
        font_->scaleW_ = scaleW;
        font_->scaleH_ = scaleH;
        declaredPages_ = pages;
    }

    void parsePage(const Line& l) {
        int id = 0;
        if (!readInt(l, "id", true, 0, kMaxPages - 1, id)) {
            return;
        }
        std::optional<std::string_view> file = l.find("file");
        // An empty name is refused because an empty slot in pageFiles_ stands for a page that is
        // not listed.
        if (!file || file->empty()) {
            skipLine(lineNo_, "'page' has no file");
            return;
        }
        auto& files = font_->pageFiles_;
        if (static_cast<size_t>(id) >= files.size()) {
            // Pages may come in any order: id 2 on its own makes three slots, with 0 and 1 empty
            // until their lines appear.
            files.resize(id + 1);
        }
        if (!files[id].empty()) {
            skipLine(lineNo_, "page id listed twice");
            return;
        }
        files[id] = std::string(*file);
        ++listedPages_;
    }

    void parseChar(const Line& l) {
        int id = 0, x = 0, y = 0, w = 0, h = 0;
        BMFontChar ch;
        // The chain stops at the first bad field, so a line is logged once at most. The id may be
        // larger here than labels can use, so that such characters get their own message below.
        if (!readInt(l, "id", true, 0, INT32_MAX, id) || !readInt(l, "x", true, 0, 100000, x) ||
            !readInt(l, "y", true, 0, 100000, y) || !readInt(l, "width", true, 0, 100000, w) ||
            !readInt(l, "height", true, 0, 100000, h) ||
            !readInt(l, "xoffset", true, -100000, 100000, ch.xOffset) ||
            !readInt(l, "yoffset", true, -100000, 100000, ch.yOffset) ||
            !readInt(l, "xadvance", true, -100000, 100000, ch.xAdvance) ||
            !readInt(l, "page", false, 0, kMaxPages - 1, ch.page)) {
            return;
        }
        if (static_cast<uint32_t>(id) > kMaxCodeUnit) {
            skipLine(lineNo_, "char above U+FFFF, which labels cannot show");
            return;
        }
        ch.id = static_cast<uint32_t>(id);
        ch.rect = Rect(x, y, w, h);
        // The line number goes along because finish() checks the page after the whole file is
        // read, when lineNo_ has moved on.
        pending_.push_back({ch, lineNo_});
    }

    void parseKerning(const Line& l) {
        int first = 0, second = 0, amount = 0;
        if (!readInt(l, "first", true, 0, kMaxCodeUnit, first) ||
            !readInt(l, "second", true, 0, kMaxCodeUnit, second) ||
            !readInt(l, "amount", true, -100000, 100000, amount)) {
            return;
        }
        // Packs the pair into one key with first in the upper 16 bits: 65 and 86 give 0x00410056.
        // The limits above keep the halves from overlapping. For a repeated pair the last line
        // wins, unlike for chars.
        font_->kernings_[static_cast<uint32_t>(first) << 16 | static_cast<uint32_t>(second)] =
            amount;
    }

    std::shared_ptr<BMFont> finish() {
        if (!haveCommon_) {
            diagnose(DiagnosticKind::BadFont, path_, "%s: no usable 'common' line; font not loaded",
                     path_.c_str());
            return nullptr;
        }
        if (listedPages_ == 0) {
            diagnose(DiagnosticKind::BadFont, path_, "%s: no usable 'page' line; font not loaded",
                     path_.c_str());
            return nullptr;
        }
        // A wrong page count is only logged, as the listed pages decide what can be used.
        if (declaredPages_ >= 0 && declaredPages_ != listedPages_) {
            diagnose(DiagnosticKind::BadFont, path_,
                     "%s: 'common' says %d page(s) but %d are listed", path_.c_str(),
                     declaredPages_, listedPages_);
        }
        std::string dir = directoryOf(path_);
        // pagePaths_ gets one entry per slot of pageFiles_, empty ones included, so a page id
        // indexes both. Relative names are taken from the font's directory: "a.png" in
        // "fonts/a.fnt" becomes "fonts/a.png".
        for (const std::string& file : font_->pageFiles_) {
            if (file.empty()) {
                font_->pagePaths_.emplace_back();
            } else {
                font_->pagePaths_.push_back(file.front() == '/' ? file : dir + file);
            }
        }
        // Chars are checked last so a page listed after them still counts.
        for (const PendingChar& p : pending_) {
            const auto& files = font_->pageFiles_;
            // The size test must come first, since a char can name a page beyond the last slot.
            if (static_cast<size_t>(p.ch.page) >= files.size() || files[p.ch.page].empty()) {
                skipLine(p.lineNo, "char %u is on page %d, which is not listed", p.ch.id,
                         p.ch.page);
                continue;
            }
            // emplace() leaves an existing entry alone, so the first record of a character is the
            // one kept.
            if (!font_->chars_.emplace(p.ch.id, p.ch).second) {
                skipLine(p.lineNo, "char %u listed twice", p.ch.id);
            }
        }
        if (skipped_ > kMaxLoggedLines) {
            diagnose(DiagnosticKind::BadFont, path_,
                     "%s: %d more bad lines skipped without a log line", path_.c_str(),
                     skipped_ - kMaxLoggedLines);
        }
        return font_;
    }

    std::string_view text_;
    const std::string& path_;
    std::shared_ptr<BMFont> font_;
    Line line_;
    int lineNo_ = 0;
    bool haveCommon_ = false;
    int declaredPages_ = -1;
    int listedPages_ = 0;
    int skipped_ = 0;
    std::vector<PendingChar> pending_;
};

std::shared_ptr<BMFont> BMFont::parse(std::string_view text, const std::string& fntPath) {
    return BMFontParser(text, fntPath).run();
}

std::shared_ptr<BMFont> BMFont::loadFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty()) {
        diagnose(DiagnosticKind::MissingFile, path, "BMFont: font file '%s' not found",
                 path.c_str());
        return nullptr;
    }
    std::string text = files->getStringFromFile(fullPath);
    if (text.empty()) {
        diagnose(DiagnosticKind::BadFont, fullPath, "BMFont: font file '%s' is empty or unreadable",
                 fullPath.c_str());
        return nullptr;
    }
    // Passes the resolved path on, so that page images are looked for beside the file that was
    // actually read.
    return parse(text, fullPath);
}

// The pointer refers to an entry of chars_, so it is valid only as long as the font is; nullptr
// means the font lacks the character.
const BMFontChar* BMFont::findChar(char32_t codeUnit) const {
    auto it = chars_.find(static_cast<uint32_t>(codeUnit));
    return it == chars_.end() ? nullptr : &it->second;
}

int BMFont::kerning(char32_t first, char32_t second) const {
    // Larger values would spill into the other half of the key: 0x40 followed by 0x10041 would
    // find the pair 0x41, 0x41.
    if (first > kMaxCodeUnit || second > kMaxCodeUnit) {
        return 0;
    }
    auto it = kernings_.find(static_cast<uint32_t>(first) << 16 | static_cast<uint32_t>(second));
    return it == kernings_.end() ? 0 : it->second;
}

}  // namespace eng
