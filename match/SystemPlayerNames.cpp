// The first names system players sit down with.
#include "match/gameScene.h"

// Supplies the names that systemPlayerRecord picks by position, built once on the first call. An
// index outside the list falls back to entry 1, so at least two names must remain; with 51, the
// last index is 50.
const std::vector<std::string>& gameScene::systemPlayerNames() {
    static const std::vector<std::string> names = {
        "Ada",   "Ben",    "Clara", "Dario",  "Elena",  "Felix", "Greta", "Hugo",  "Ines",  "Jonas",
        "Kira",  "Leo",    "Maya",  "Nico",   "Olga",   "Pablo", "Quinn", "Rosa",  "Sami",  "Tara",
        "Umar",  "Vera",   "Walt",  "Xenia",  "Yusuf",  "Zoe",   "Amir",  "Bella", "Colin", "Dana",
        "Emil",  "Fiona",  "Gino",  "Hanna",  "Ivan",   "Julia", "Karl",  "Lena",  "Marco", "Nora",
        "Oscar", "Paula",  "Rafael", "Sofia", "Tomas",  "Ulla",  "Victor", "Wanda", "Yara", "Zeno",
        "Al"};
    return names;
}
