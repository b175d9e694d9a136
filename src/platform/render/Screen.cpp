#include "platform/render/Screen.h"

namespace platform {
namespace {
int gWidth = 720;
int gHeight = 1280;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::SetSize(int width, int height) {
    gWidth = width > 0 ? width : 1;
    gHeight = height > 0 ? height : 1;
}

}  // namespace platform
