// What the page's tests and tools ask of the running scene, as the desktop's scripts do: where a
// node with a name or a text is on the canvas, whether a text is shown, and the game's test
// events as they happen (window.gridlark.events, when the page's address has ?events=1).
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/NodeTree.h"
#include "engine/TestEventJson.h"

namespace {

engine::Node* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

EM_JS(void, webPushEvent, (const char* json), {
    const events = Module.gridlarkEvents || (Module.gridlarkEvents = []);
    events.push(JSON.parse(UTF8ToString(json)));
});

// Events are emitted on the main thread here (the browser build has no other), so the page
// gets each one at once.
std::unique_ptr<engine::TestEventListening> listening;

}  // namespace

extern "C" {

// The canvas pixel (top left origin) at the centre of the front-most visible node with the name
// (byName) or text; false when there is none.
EMSCRIPTEN_KEEPALIVE int webFindNode(const char* key, int byName, float* out) {
    engine::Node* scene = runningScene();
    if (!scene || !key) return 0;
    engine::Node* node = byName ? engine::findFrontNodeByName(scene, key) : engine::findFrontNodeByText(scene, key);
    if (!node) return 0;
    engine::Vec2 p = engine::Director::getInstance()->getOpenGLView()->designToFrame(engine::worldCentre(node));
    out[0] = p.x;
    out[1] = p.y;
    return 1;
}

EMSCRIPTEN_KEEPALIVE int webTextShown(const char* text) {
    engine::Node* scene = runningScene();
    return scene && text && engine::isTextShown(scene, text) ? 1 : 0;
}

// The visible node tree, one line per node (the desktop's `dump`); the caller frees it.
EMSCRIPTEN_KEEPALIVE char* webDumpTree() {
    engine::Node* scene = runningScene();
    std::string dump = scene ? engine::dumpTree(scene) : "";
    char* out = static_cast<char*>(malloc(dump.size() + 1));
    if (out) std::memcpy(out, dump.c_str(), dump.size() + 1);
    return out;
}

EMSCRIPTEN_KEEPALIVE void webFollowEvents() {
    if (!listening)
        listening = std::make_unique<engine::TestEventListening>(
            [](const engine::TestEvent& e) { webPushEvent(engine::testEventJson(e).c_str()); });
}

}  // extern "C"
