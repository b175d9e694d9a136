/*
 * Stores one screen size per RuntimeContext and raises each side to at least 1, so SetSize(0, -5)
 * gives 1x1 and never an empty screen.
 */
#include "platform/render/Screen.h"

#include "platform/core/RuntimeContext.h"

namespace platform {
namespace {
struct ScreenSize {
    int width = 720;
    int height = 1280;
};
ScreenSize& S() { return RuntimeContext::State<ScreenSize>(); }
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetSize(int width, int height) {
    ScreenSize& s = S();
    s.width = width > 0 ? width : 1;
    s.height = height > 0 ? height : 1;
}

}  // namespace platform
