#include "engine/BitmapFont.h"

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "engine/AssetPath.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

constexpr size_t kMaxFontFileBytes = 4 * 1024 * 1024;
constexpr int kMaxPages = 16;
constexpr size_t kMaxGlyphs = 65536;
constexpr size_t kMaxCachedLayouts = 256;

std::map<std::string, std::unique_ptr<BitmapFont>>& cache() {
    static std::map<std::string, std::unique_ptr<BitmapFont>> fonts;
    return fonts;
}

// Splits `key=value key="quoted value"` pairs after the leading tag word.
bool splitPairs(const std::string& line, std::string& tag, std::unordered_map<std::string, std::string>& kv) {
    size_t i = 0, n = line.size();
    auto skipSpace = [&] { while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i; };
    skipSpace();
    while (i < n && line[i] != ' ' && line[i] != '\t') tag += line[i++];
    for (;;) {
        skipSpace();
        if (i >= n) return true;
        std::string key, value;
        while (i < n && line[i] != '=' && line[i] != ' ') key += line[i++];
        if (i >= n || line[i] != '=') return false;
        ++i;
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t') value += line[i++];
        }
        kv[key] = value;
    }
}

bool readInt(const std::unordered_map<std::string, std::string>& kv, const char* key, long lo, long hi, int& out) {
    auto it = kv.find(key);
    if (it == kv.end()) return false;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    if (end == it->second.c_str() || *end != 0 || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + size_t(extra) >= n)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? size_t(extra) + 1 : 1;
    }
    return out;
}

const BitmapFont* BitmapFont::load(const std::string& fntFile) {
    std::string path = resolveAssetPath(fntFile);
    auto& fonts = cache();
    if (auto it = fonts.find(path); !path.empty() && it != fonts.end()) return it->second.get();
    std::vector<uint8_t> bytes;
    if (path.empty() || !readAssetFile(path, bytes, kMaxFontFileBytes)) {
        log("BitmapFont: cannot read %s", fntFile.c_str());
        return nullptr;
    }
    auto font = std::make_unique<BitmapFont>();
    std::string error;
    if (!font->parse(std::string(bytes.begin(), bytes.end()), error)) {
        log("BitmapFont: %s: %s", fntFile.c_str(), error.c_str());
        return nullptr;
    }
    for (const std::string& page : font->pageFiles_) {
        std::string pagePath = (std::filesystem::path(path).parent_path() / page).string();
        Texture2D* texture = TextureCache::getInstance()->addImage(pagePath);
        if (!texture) {
            log("BitmapFont: %s: page %s missing", fntFile.c_str(), page.c_str());
            return nullptr;
        }
        texture->retain();
        font->pages_.push_back(texture);
    }
    return (fonts[path] = std::move(font)).get();
}

void BitmapFont::clearCache() { cache().clear(); }

BitmapFont::~BitmapFont() {
    for (Texture2D* t : pages_) t->release();
}

bool BitmapFont::parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string tag;
        std::unordered_map<std::string, std::string> kv;
        if (!splitPairs(line, tag, kv) || !parseLine(tag, kv, error)) {
            if (error.empty()) error = "malformed entry";
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
    }
    if (lineHeight_ <= 0) error = "no common line";
    else if (int(pageFiles_.size()) != pageCount_) error = "page files do not match the page count";
    else if (glyphs_.empty()) error = "no glyphs";
    return error.empty();
}

bool BitmapFont::parseLine(const std::string& tag, const std::unordered_map<std::string, std::string>& kv,
                           std::string& error) {
    if (tag == "common") {
        if (!readInt(kv, "lineHeight", 1, 4096, lineHeight_) || !readInt(kv, "pages", 1, kMaxPages, pageCount_))
            {
            error = "bad common entry";
            return false;
        }
        readInt(kv, "base", 0, 4096, base_);
    } else if (tag == "page") {
        int id = 0;
        auto file = kv.find("file");
        if (!readInt(kv, "id", 0, kMaxPages - 1, id) || id != int(pageFiles_.size()) || file == kv.end() ||
            file->second.empty() || file->second.find("..") != std::string::npos || file->second[0] == '/')
            {
            error = "bad page entry";
            return false;
        }
        pageFiles_.push_back(file->second);
    } else if (tag == "char") {
        BitmapGlyph g;
        int id = 0;
        bool ok = readInt(kv, "id", 0, 0x10FFFF, id) && readInt(kv, "x", 0, 65535, g.x) &&
                  readInt(kv, "y", 0, 65535, g.y) && readInt(kv, "width", 0, 4096, g.width) &&
                  readInt(kv, "height", 0, 4096, g.height) && readInt(kv, "xoffset", -4096, 4096, g.xOffset) &&
                  readInt(kv, "yoffset", -4096, 4096, g.yOffset) && readInt(kv, "xadvance", -4096, 4096, g.xAdvance);
        if (!ok || glyphs_.size() >= kMaxGlyphs) {
            error = "bad char entry";
            return false;
        }
        readInt(kv, "page", 0, kMaxPages - 1, g.page);
        glyphs_[uint32_t(id)] = g;
    } else if (tag == "kerning") {
        int first = 0, second = 0, amount = 0;
        if (!readInt(kv, "first", 0, 0x10FFFF, first) || !readInt(kv, "second", 0, 0x10FFFF, second) ||
            !readInt(kv, "amount", -4096, 4096, amount) || kernings_.size() >= kMaxGlyphs)
            {
            error = "bad kerning entry";
            return false;
        }
        kernings_[(uint64_t(first) << 32) | uint32_t(second)] = amount;
    }
    // info, chars, kernings and blank lines carry nothing the layout needs.
    return true;
}

const BitmapFont::Layout& BitmapFont::cachedLayout(const std::string& text, float maxWidth,
                                                   TextHAlignment align) const {
    size_t key = std::hash<std::string>()(text) ^ (std::hash<float>()(maxWidth) * 31) ^ (size_t(align) << 60);
    auto it = layouts_.find(key);
    if (it != layouts_.end() && it->second.text == text && it->second.maxWidth == maxWidth &&
        it->second.align == int(align))
        return it->second;
    if (it == layouts_.end() && layouts_.size() >= kMaxCachedLayouts) layouts_.clear();
    Layout& entry = layouts_[key];
    entry.text = text;
    entry.maxWidth = maxWidth;
    entry.align = int(align);
    entry.size = layout(text, maxWidth, align, &entry.glyphs, &entry.lines);
    return entry;
}

Texture2D* BitmapFont::getPage(int page) const {
    return page >= 0 && size_t(page) < pages_.size() ? pages_[size_t(page)] : nullptr;
}

const BitmapGlyph* BitmapFont::findGlyph(uint32_t cp) const {
    auto it = glyphs_.find(cp);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(uint32_t first, uint32_t second) const {
    if (kernings_.empty()) return 0;
    auto it = kernings_.find((uint64_t(first) << 32) | second);
    return it == kernings_.end() ? 0 : it->second;
}

Size BitmapFont::layout(const std::string& text, float maxWidth, TextHAlignment align, std::vector<PlacedGlyph>* out,
                        int* lineCount) const {
    // Break into lines: at line feeds, and at the last space before maxWidth is passed.
    std::vector<std::vector<uint32_t>> lines(1);
    std::vector<float> widths(1, 0.f);
    size_t lastSpace = 0;
    float widthAtSpace = 0;
    for (uint32_t cp : decodeUtf8(text)) {
        auto& line = lines.back();
        if (cp == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            lastSpace = 0;
            continue;
        }
        const BitmapGlyph* g = findGlyph(cp);
        if (!g) continue;
        float advance = float(g->xAdvance + (line.empty() ? 0 : kerning(line.back(), cp)));
        if (maxWidth > 0 && !line.empty() && widths.back() + advance > maxWidth && cp != ' ') {
            std::vector<uint32_t> carried;
            if (lastSpace > 0) {
                carried.assign(line.begin() + long(lastSpace), line.end());
                line.resize(lastSpace - 1);  // drop the space itself
                widths.back() = widthAtSpace;
            }
            lines.push_back(carried);
            float w = 0;
            for (size_t k = 0; k < carried.size(); ++k)
                if (const BitmapGlyph* cg = findGlyph(carried[k])) w += float(cg->xAdvance);
            widths.push_back(w);
            lastSpace = 0;
        }
        if (cp == ' ') {
            widthAtSpace = widths.back();
            lastSpace = lines.back().size() + 1;
        }
        lines.back().push_back(cp);
        widths.back() += advance;
    }
    float boxWidth = maxWidth;
    if (boxWidth <= 0)
        for (float w : widths) boxWidth = std::max(boxWidth, w);
    if (lineCount) *lineCount = int(lines.size());
    if (out) {
        out->clear();
        for (size_t i = 0; i < lines.size(); ++i) {
            float slack = boxWidth - widths[i];
            float pen = align == TextHAlignment::CENTER ? slack / 2 : align == TextHAlignment::RIGHT ? slack : 0;
            uint32_t prev = 0;
            for (uint32_t cp : lines[i]) {
                const BitmapGlyph* g = findGlyph(cp);
                if (!g) continue;
                if (prev) pen += float(kerning(prev, cp));
                out->push_back({g, pen + float(g->xOffset), float(i) * float(lineHeight_) + float(g->yOffset)});
                pen += float(g->xAdvance);
                prev = cp;
            }
        }
    }
    return Size(boxWidth, float(lines.size()) * float(lineHeight_));
}

}  // namespace engine
