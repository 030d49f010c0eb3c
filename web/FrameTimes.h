// The time each frame took (the app's update and the canvas draw), kept for the page's figures
// (window.gridlark.frameTimes()).
#pragma once

namespace gridlark::web {

void recordFrameTime(double milliseconds);

}  // namespace gridlark::web
