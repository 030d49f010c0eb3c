// gridlark-assetgen: writes every image, sheet, font and sound of the game.
//
//   gridlark-assetgen OUT_DIR [--contact-sheet FILE] [--previews FILE]
//                                    write the assets, and optionally a contact sheet of every
//                                    image and mock-ups of the wheel and the board built from them
//   gridlark-assetgen --catalogue                      print the image catalogue as a Markdown table
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/assetgen/Asset.h"
#include "tools/assetgen/Writers.h"

namespace {

void printUsage() {
    std::fprintf(stderr,
                 "usage: gridlark-assetgen OUT_DIR [--contact-sheet FILE] [--previews FILE]\n"
                 "       gridlark-assetgen --catalogue\n");
}

void printCatalogue() {
    std::printf("| File | Pixels | Design points | What it shows |\n|---|---|---|---|\n");
    for (const auto& a : gridlark::assetgen::allImages()) {
        const double scale = gridlark::assetgen::kContentScale;
        std::printf("| `%s` | %d x %d | %.1f x %.1f | %s |\n", a.file.c_str(), a.width, a.height, a.width / scale,
                    a.height / scale, a.what.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--catalogue") == 0) {
        printCatalogue();
        return 0;
    }
    std::string out, contactSheet, previews;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) {
            contactSheet = argv[++i];
        } else if (std::strcmp(argv[i], "--previews") == 0 && i + 1 < argc) {
            previews = argv[++i];
        } else if (argv[i][0] != '-' && out.empty()) {
            out = argv[i];
        } else {
            printUsage();
            return 2;
        }
    }
    if (out.empty()) {
        printUsage();
        return 2;
    }
    bool ok = gridlark::assetgen::writeAllAssets(out);
    if (ok && !contactSheet.empty()) ok = gridlark::assetgen::writeContactSheet(out, contactSheet);
    if (ok && !previews.empty()) ok = gridlark::assetgen::writePreviews(out, previews);
    return ok ? 0 : 1;
}
