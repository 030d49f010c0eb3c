#include "engine/render/FontNames.h"

#include <cctype>
#include <filesystem>
#include <set>

namespace engine {
namespace {

std::string lowered(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string lowerStem(const std::string& fontName) {
    std::filesystem::path path(fontName);
    return lowered(isFontFileName(fontName) ? path.stem().string() : path.filename().string());
}

}  // namespace

const char* internFontFamily(const std::string& family) {
    static std::set<std::string> families;
    return families.insert(family).first->c_str();
}

bool isFontFileName(const std::string& fontName) {
    std::string ext = lowered(std::filesystem::path(fontName).extension().string());
    return ext == ".ttf" || ext == ".otf";
}

FontFace standInFontFace(const std::string& fontName) {
    std::string stem = lowerStem(fontName);
    if (stem.empty()) return {internFontFamily("Liberation Sans"), false};
    if (stem == "arial bold" || stem == "arialbd" || stem == "arial-bold" || stem == "arial-boldmt")
        return {internFontFamily("Liberation Sans"), true};
    if (stem == "arial" || stem == "arialmt" || stem == "helvetica") return {internFontFamily("Liberation Sans"), false};
    if (stem == "marker felt" || stem == "markerfelt-thin" || stem == "markerfelt-wide")
        return {internFontFamily("DejaVu Sans"), true};
    if (isFontFileName(fontName)) return {internFontFamily(std::filesystem::path(fontName).stem().string()), false};
    return {internFontFamily(fontName), false};
}

}  // namespace engine
