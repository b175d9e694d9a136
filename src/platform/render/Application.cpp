/*
 * Ties an Engine to SDL: window events become queued input, the software-drawn frame is copied
 * into the window at the largest fitting size, and a paced loop steps the engine until quit or a
 * limit. The constructor sets up SDL, the renderer and the window, and only then registers with
 * the engine as hooks. PollInput and Draw do the work of one frame, while Run and the browser loop
 * decide when the next frame starts. Two flags link these parts: `present` asks for the whole
 * window to be shown again, and `lastChanged` tells the loops whether they may slow down.
 */
#include "platform/render/Application.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Tween.h"
#include "platform/render/Input.h"
#include "platform/render/Raster.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldDrawable.h"

namespace platform {

namespace {
// A frame every this many milliseconds while only an idle loop moves (SkeletonAnimation poses
// such a loop 12 times a second): a breath moves about a third of a pixel in that time, and a
// blink still shows in at least one frame.
constexpr Uint64 kIdleMotionMs = 83;

// SDL's own messages join the log at their level instead of going straight to stderr.
void SdlMessage(void*, int, SDL_LogPriority priority, const char* message) {
    // A null message is logged as empty text. Critical messages rank above error and so join the
    // errors; everything below a warning becomes information.
    const std::string text = std::string("SDL: ") + (message ? message : "");
    if (priority >= SDL_LOG_PRIORITY_ERROR) Log::Error(text);
    else if (priority == SDL_LOG_PRIORITY_WARN) Log::Warning(text);
    else Log::Info(text);
}
}  // namespace

// State behind Application. It holds the engine by reference and uses it again on destruction, so
// the engine must outlive the Application.
struct Application::Impl {
    Engine& engine;
    ApplicationOptions options;
    std::string error;
    bool sdlStarted = false;
    std::unique_ptr<Renderer> renderer;
    SDL_Window* window = nullptr;
    bool quit = false;
    bool present = true;       // the window needs the frame shown again
    bool lastChanged = true;   // the last frame redrew
    // Maps SDL's finger ids to small pointer ids. An entry lives from the finger's down event to
    // its up event.
    std::map<SDL_FingerID, int> fingers;
    // Left button only. While it is held, pointer id 0 belongs to the mouse and no new finger may
    // take it.
    bool mouseDown = false;
    // Not owned and may be null; whoever sets it must keep it alive or set null before it goes.
    IDeviceInputListener* listener = nullptr;
#ifdef __EMSCRIPTEN__
    // What the browser loop remembers between callbacks, because RunInBrowser returns at once and
    // its locals are gone. A limit of 0 in `frames` or `seconds` means no limit; `start` and
    // `lastStep` are in milliseconds.
    struct BrowserLoop {
        uint64_t frames = 0;
        double seconds = 0;
        uint64_t ran = 0;
        Uint64 start = 0;
        Uint64 lastStep = 0;
        std::function<void()> finished;
    };
    std::unique_ptr<BrowserLoop> browserLoop;
#endif

    Impl(Engine& e, ApplicationOptions o) : engine(e), options(std::move(o)) {}

    // Three separate reasons to pause. They are kept apart so that ending one, such as restoring
    // the window, does not resume the engine while another still holds.
    bool minimised = false;
    bool background = false;
    bool unfocused = false;

    // The logical frame's place in a screen of ww x wh: scaled to fit, aspect kept, centred.
    SDL_Rect Letterbox(int ww, int wh) const {
        // A 1080x1920 frame in a 540x1000 window scales by min(0.5, 0.52) = 0.5 and gets the box
        // {0, 20, 540, 960}, leaving bars of 20 pixels above and below. An empty screen yields the
        // frame's own size, and sides are at least 1, so callers can divide by the box's size.
        int lw = renderer->width(), lh = renderer->height();
        if (ww <= 0 || wh <= 0) return {0, 0, lw, lh};
        double scale = std::min(double(ww) / lw, double(wh) / lh);
        int w = std::max(1, int(lw * scale + 0.5)), h = std::max(1, int(lh * scale + 0.5));
        return {(ww - w) / 2, (wh - h) / 2, w, h};
    }
    SDL_Rect Letterbox() const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        return Letterbox(ww, wh);
    }
    int ScreenWidth() const { return options.screenWidth > 0 ? options.screenWidth : options.width; }
    int ScreenHeight() const { return options.screenHeight > 0 ? options.screenHeight : options.height; }

    // Call after changing one of the flags. The listener hears only real changes, found by
    // comparing with the engine's current state, so it has to be told before the engine is
    // updated. Losing focus counts only when the options ask for it.
    void UpdatePause() {
        const bool paused = minimised || background || (options.pauseOnFocusLoss && unfocused);
        if (listener && paused != engine.applicationPaused()) listener->DevicePause(paused);
        engine.SetApplicationPaused(paused);
    }
    // The listener gets the event immediately; Input only queues it until PollInput processes the
    // frame.
    void Pointer(const PointerEvent& event) {
        if (listener) listener->DevicePointer(event);
        Input::Queue(event);
    }
    void KeyPressed(Key key) {
        if (listener) listener->DeviceKey(key);
        Input::QueueKey(key);
    }
    // The inverse of Letterbox, from window to frame coordinates. With a 1080x1920 frame in the
    // box {0, 20, 540, 960}, window point (270, 500) becomes (540, 960). Points on the bars are
    // not clamped, so they come out negative or beyond the frame's size.
    Vec2 ToLogical(float wx, float wy) const {
        SDL_Rect box = Letterbox();
        return {(wx - box.x) * renderer->width() / float(box.w), (wy - box.y) * renderer->height() / float(box.h)};
    }

    // Shows the frame: all of it (with the black bars) when the window needs it, otherwise only
    // the areas the last frame redrew. Each window pixel shows the frame pixel under its
    // centre, so a part shown alone matches the whole shown at once.
    void Present(bool whole) {
        // The surface is fetched anew each time because SDL invalidates it when the window is
        // resized. If there is none, `present` stays as it was, so a pending full show is tried
        // again at the next Draw.
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (!target) return;
        SDL_Surface* frame = renderer->surface();
        const SDL_Rect box = Letterbox();
        const int lw = frame->w, lh = frame->h;
        // The row copy below writes 32-bit pixels, so other formats go through SDL's scaled blit,
        // which shows the whole frame whatever `whole` says. Blending is turned off so that the
        // frame's alpha cannot mix it with the black.
        if (target->format->BytesPerPixel != 4 || box.w <= 0 || box.h <= 0) {
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
            SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(frame, nullptr, target, const_cast<SDL_Rect*>(&box));
            SDL_UpdateWindowSurface(window);
            present = false;
            return;
        }
        std::vector<SDL_Rect> areas;
        if (whole) {
            // Only the bars: the frame covers the rest.
            const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
            // The top and bottom bars span the full width and the side bars only the box's height,
            // so none overlap. Bars of zero size are skipped.
            const SDL_Rect bars[4] = {{0, 0, target->w, box.y},
                                      {0, box.y + box.h, target->w, target->h - box.y - box.h},
                                      {0, box.y, box.x, box.h},
                                      {box.x + box.w, box.y, target->w - box.x - box.w, box.h}};
            for (const SDL_Rect& bar : bars)
                if (bar.w > 0 && bar.h > 0) SDL_FillRect(target, &bar, black);
            areas.push_back({0, 0, lw, lh});
        } else {
            for (const Rect& r : renderer->lastRedrawnAreas()) areas.push_back({int(r.x), int(r.y), int(r.w), int(r.h)});
        }
        const SDL_PixelFormat& f = *target->format;
        const int rs = f.Rshift, gs = f.Gshift, bs = f.Bshift;
        const Uint32 alpha = f.Amask;
        // Rounds up to the first window offset whose source pixel is `at` or later, the
        // counterpart of the rounding down used for columns and rows below. With 100 frame pixels
        // shown on 150, frame column 1 starts at offset 2: offset 1 still reads column 0, and 2 *
        // 100 / 150 gives 1.
        auto firstShowing = [](int at, int shown, int logical) { return int((int64_t(at) * shown + logical - 1) / logical); };
        std::vector<int> columns;
        raster::ColumnRuns runs;
        std::vector<SDL_Rect> updated;
        for (const SDL_Rect& a : areas) {
            SDL_Rect on{box.x + firstShowing(a.x, box.w, lw), box.y + firstShowing(a.y, box.h, lh), 0, 0};
            // The size comes from where the far edge lands, not from scaling the width, so
            // adjoining areas meet without a gap or overlap.
            on.w = box.x + firstShowing(a.x + a.w, box.w, lw) - on.x;
            on.h = box.y + firstShowing(a.y + a.h, box.h, lh) - on.y;
            SDL_Rect visible, screen{0, 0, target->w, target->h};
            // Also drops areas that cover no window pixel: at half size, a one-pixel column at x =
            // 1 starts and ends at offset 1, giving width 0.
            if (!SDL_IntersectRect(&on, &screen, &visible)) continue;
            // At one to one each row is a straight run of the frame's row.
            const bool oneToOne = box.w == lw;
            // Needed only for the one-to-one copy. The 64-bit product avoids overflow, and the
            // minimum keeps the index inside the frame's row.
            const int firstColumn = std::min(lw - 1, int(int64_t(visible.x - box.x) * lw / box.w));
            // The source columns are the same for each row of an area, so they are worked out once
            // here. One to one needs no table and leaves it empty.
            columns.resize(oneToOne ? 0 : size_t(visible.w));
            for (int i = 0; i < int(columns.size()); ++i)
                columns[size_t(i)] = std::min(lw - 1, int(int64_t(visible.x + i - box.x) * lw / box.w));
            runs.Set(columns.data(), int(columns.size()));
            for (int y = visible.y; y < visible.y + visible.h; ++y) {
                const int sy = std::min(lh - 1, int(int64_t(y - box.y) * lh / box.h));
                // Pitch counts bytes, hence the step through byte pointers before the cast to
                // pixels. `to` already starts at the visible part, while `from` stays at the row's
                // start because the column table holds positions within the whole frame.
                const Uint32* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + size_t(sy) * frame->pitch);
                Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + size_t(y) * target->pitch) + visible.x;
                if (oneToOne) raster::ConvertRow(from + firstColumn, nullptr, to, visible.w, rs, gs, bs, alpha);
                else raster::ConvertRow(from, &runs, to, visible.w, rs, gs, bs, alpha);
            }
            updated.push_back(visible);
        }
        // A partial show passes just the touched rectangles to the window; when none was visible
        // there is nothing to update.
        if (whole) SDL_UpdateWindowSurface(window);
        else if (!updated.empty()) SDL_UpdateWindowSurfaceRects(window, updated.data(), int(updated.size()));
        present = false;
    }

    // Gives a finger the lowest free pointer id: with 0 and 1 down, lifting 0 lets the next finger
    // take 0. Without `create`, an unknown finger gets -1, so a move or release whose press was
    // never seen is dropped.
    int FingerFor(SDL_FingerID id, bool create) {
        if (auto it = fingers.find(id); it != fingers.end()) return it->second;
        if (!create) return -1;
        int n = 0;
        auto taken = [&](int candidate) {
            if (mouseDown && candidate == 0) return true;
            for (auto& [k, v] : fingers)
                if (v == candidate) return true;
            return false;
        };
        while (taken(n)) ++n;
        fingers[id] = n;
        return n;
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_KEYDOWN:
                // Holding a key down counts as one press.
                if (e.key.repeat) break;
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK: KeyPressed(Key::Back); break;
                    case SDLK_SPACE: KeyPressed(Key::Space); break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: KeyPressed(Key::Enter); break;
                    case SDLK_UP: KeyPressed(Key::Up); break;
                    case SDLK_DOWN: KeyPressed(Key::Down); break;
                    default:
                        // Relies on the digit values of Key being consecutive, as SDL's are: the 3
                        // key gives Digit1 + 2. The digit 0 is not mapped, and keypad digits give
                        // the same keys as the main row.
                        if (e.key.keysym.sym >= SDLK_1 && e.key.keysym.sym <= SDLK_9)
                            KeyPressed(Key(int(Key::Digit1) + (e.key.keysym.sym - SDLK_1)));
                        else if (e.key.keysym.sym >= SDLK_KP_1 && e.key.keysym.sym <= SDLK_KP_9)
                            KeyPressed(Key(int(Key::Digit1) + (e.key.keysym.sym - SDLK_KP_1)));
                        break;
                }
                break;
            // Both the "will" and the "did" event set the same flag, so the second finds the state
            // unchanged and the listener is not told twice.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                background = true;
                UpdatePause();
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                background = false;
                UpdatePause();
                // What the window showed before may be lost, so the next Draw shows everything
                // even if the frame did not change.
                present = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised = true;
                        UpdatePause();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        minimised = false;
                        UpdatePause();
                        present = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        unfocused = true;
                        UpdatePause();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        unfocused = false;
                        UpdatePause();
                        break;
#ifdef __EMSCRIPTEN__
                    // The page's tab going out of sight is the browser's form of the background.
                    case SDL_WINDOWEVENT_HIDDEN:
                        background = true;
                        UpdatePause();
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                        background = false;
                        UpdatePause();
                        present = true;
                        break;
#endif
                    // Only these leave the window without its picture; moves and the pointer
                    // crossing it do not.
#ifndef __EMSCRIPTEN__
                    case SDL_WINDOWEVENT_SHOWN:
#endif
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_MAXIMIZED: present = true; break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // The left button acts as pointer 0, the same path as a finger. The right button
                // goes straight to Input and does not reach the device listener.
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown = down;
                    Pointer({down ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, 0,
                             ToLogical(float(e.button.x), float(e.button.y))});
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    Input::QueueButton(1, down);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // Sent whether or not a button is held.
                Pointer({PointerEvent::Kind::Move, 0, ToLogical(float(e.motion.x), float(e.motion.y))});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives finger positions as fractions of the window, so they are scaled to
                // window pixels before the letterbox is undone.
                int ww = 0, wh = 0;
                SDL_GetWindowSize(window, &ww, &wh);
                Vec2 p = ToLogical(e.tfinger.x * ww, e.tfinger.y * wh);
                int id = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                          : e.type == SDL_FINGERUP   ? PointerEvent::Kind::Up
                                                     : PointerEvent::Kind::Move;
                Pointer({kind, id, p});
                // Released only after the up event has been passed on, so that the event carries
                // the same id as its press.
                if (e.type == SDL_FINGERUP) fingers.erase(e.tfinger.fingerId);
                break;
            }
            default: break;
        }
    }
};

// A failure returns early with `error` set and before the hooks are added, so the engine is not
// given a half-built object. Callers check ok() afterwards.
Application::Application(Engine& engine, ApplicationOptions options)
    : impl_(std::make_unique<Impl>(engine, std::move(options))) {
    Impl& m = *impl_;
    m.options.width = std::clamp(m.options.width, 16, 8192);
    m.options.height = std::clamp(m.options.height, 16, 8192);
    // Both left at zero means the screen has the frame's size, so zeros must not be raised to 16
    // here.
    if (m.options.screenWidth > 0 || m.options.screenHeight > 0) {
        m.options.screenWidth = std::clamp(m.options.screenWidth, 16, 8192);
        m.options.screenHeight = std::clamp(m.options.screenHeight, 16, 8192);
    }
    SDL_LogSetOutputFunction(&SdlMessage, nullptr);
    // Headless starts no SDL subsystem, yet still sets `sdlStarted`; the destructor therefore
    // checks both before shutting anything down.
    Uint32 systems = m.options.headless ? 0 : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_InitSubSystem(systems) != 0) {
        m.error = std::string("SDL cannot start: ") + SDL_GetError();
        Log::Error(m.error);
        return;
    }
    m.sdlStarted = true;
    m.renderer = std::make_unique<Renderer>(m.options.width, m.options.height);
    if (!m.renderer->ok()) {
        m.error = "the frame cannot be drawn offscreen";
        return;
    }
    if (!m.options.headless) {
        // The window starts at the screen size, shrunk to fit the desktop if needed. A page's
        // canvas keeps the frame's pixels; the page scales it to the browser's window.
        int w = m.ScreenWidth(), h = m.ScreenHeight();
#ifdef __EMSCRIPTEN__
        const Uint32 windowFlags = 0;
#else
        const Uint32 windowFlags = SDL_WINDOW_RESIZABLE;
        SDL_Rect usable;
        // If the desktop's size is unknown, the requested size stands.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // The 1.0 prevents enlarging, and the other factors leave a margin around the window.
            // A 1000x1800 screen on a usable 1920x1000 desktop gives min(1, 1.824, 0.5), a window
            // of 500x900.
            double s = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.9 / h});
            w = std::max(1, int(w * s));
            h = std::max(1, int(h * s));
        }
#endif
        // Stops SDL from also making mouse events out of touches, which would report each touch
        // twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // The frame is drawn in software; presenting it through a GL context (software GL on a
        // machine without a GPU) would cost a thread per core and tens of megabytes for nothing.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m.window = SDL_CreateWindow(m.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    windowFlags);
        if (!m.window) {
            m.error = std::string("The window cannot be opened: ") + SDL_GetError();
            Log::Error(m.error);
            return;
        }
    }
    Input::Reset();
    engine.AddHooks(this);
}

// The hooks go first so that the engine cannot call into an object being torn down; the window
// goes before the video subsystem it belongs to.
Application::~Application() {
    Impl& m = *impl_;
    m.engine.RemoveHooks(this);
    m.renderer.reset();
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.sdlStarted && !m.options.headless) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Application::ok() const { return impl_->error.empty() && impl_->renderer && impl_->renderer->ok(); }
const std::string& Application::error() const { return impl_->error; }
bool Application::headless() const { return impl_->options.headless; }
void Application::RequestQuit() { impl_->quit = true; }
bool Application::quitRequested() const { return impl_->quit; }
// Needs a renderer, which does not exist if SDL failed to start; check ok() first.
Renderer& Application::renderer() { return *impl_->renderer; }
void Application::PresentFrame() {
    // Does nothing when headless.
    if (impl_->window && impl_->renderer) impl_->Present(true);
}

void Application::SetDeviceListener(IDeviceInputListener* listener) { impl_->listener = listener; }

// Drains SDL's queue before processing, so everything that has arrived counts for this frame.
// Headless has no events to drain, but input queued by code is still processed.
void Application::PollInput() {
    Impl& m = *impl_;
    if (m.window) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) m.Handle(e);
    }
    Input::ProcessFrame();
}

void Application::Draw() {
    Impl& m = *impl_;
    if (!m.renderer) return;
    // DrawFrame must come first, as a partial Present copies the areas it has just redrawn. An
    // unchanged frame with no pending request costs no copy at all.
    m.lastChanged = m.renderer->DrawFrame();
    if (m.window && (m.lastChanged || m.present)) m.Present(m.present);
}

// Returns how many steps ran. Zero for either limit means none, and with both set the first one
// reached ends the loop.
uint64_t Application::Run(uint64_t frames, double seconds) {
    Impl& m = *impl_;
    if (!ok()) return 0;
    uint64_t ran = 0;
    if (m.options.headless) {
        // Headless runs count the engine's own time and do not sleep, so they go as fast as the
        // machine allows. The small tolerance absorbs rounding: ten steps of 0.1 add up to just
        // under 1.0, and without it an eleventh would run.
        double start = m.engine.unscaledTime();
        while (!m.quit && !m.engine.quitting()) {
            if (frames && ran >= frames) break;
            if (seconds > 0 && m.engine.unscaledTime() - start >= seconds - 1e-9) break;
            m.engine.Step();
            ++ran;
        }
        return ran;
    }
    const Uint64 start = SDL_GetTicks64();
    Uint64 nextFrame = start;
    const Uint64 frameMs = 16, idleMs = 33;
    while (!m.quit && !m.engine.quitting()) {
        if (frames && ran >= frames) break;
        // With a window the limit is measured in real time, whatever the engine's clock says.
        if (seconds > 0 && double(SDL_GetTicks64() - start) / 1000.0 >= seconds) break;
        m.engine.Step();
        ++ran;
        if (m.quit) break;
        // Sleep until input, or the next frame when something is moving; a breath alone is
        // shown at the lower rate it needs.
        const bool others = m.engine.tweens().activeCount() > 0 || Input::GetMouseButton(0) || Input::hasQueued();
        // True only when an idle loop was the sole change and no tween, held button or queued
        // input calls for the full rate.
        const bool breathing = m.lastChanged && m.renderer->lastChangeWasIdleMotion() && !others;
        bool busy = m.lastChanged || others;
        Uint64 now = SDL_GetTicks64();
        // Counts from the planned time rather than from now, so the time a step took is absorbed:
        // after a 5 ms first step the wait is 11 ms. A step that overruns moves the schedule to
        // now, so missed frames are dropped instead of being run in a burst.
        nextFrame = std::max(nextFrame + frameMs, now);
        Uint64 wait = breathing ? kIdleMotionMs : busy ? nextFrame - now : idleMs;
        // With a null event SDL leaves what woke it in the queue, where PollInput finds it on the
        // next step. With no time left, events are gathered without sleeping.
        if (wait > 0) SDL_WaitEventTimeout(nullptr, int(wait));
        else SDL_PumpEvents();
    }
    return ran;
}

#ifdef __EMSCRIPTEN__
namespace {
// Takes ownership of a heap-allocated function, calls it once and frees it. The function must not
// be empty.
void BrowserFinished(void* finished) {
    std::unique_ptr<std::function<void()>> call(static_cast<std::function<void()>*>(finished));
    (*call)();
}
}  // namespace

// Ends the program even though the browser could still have callbacks outstanding.
void Application::EndBrowserProgram(int status) {
    emscripten_force_exit(status);
}

void Application::RunInBrowser(uint64_t frames, double seconds, std::function<void()> finished) {
    Impl& m = *impl_;
    // With nothing to run, `finished` still comes through an asynchronous call, so callers can
    // rely on it running after this method has returned in either case.
    if (!ok() || m.options.headless) {
        emscripten_async_call(&BrowserFinished, new std::function<void()>(std::move(finished)), 0);
        return;
    }
    m.browserLoop = std::make_unique<Impl::BrowserLoop>();
    m.browserLoop->frames = frames;
    m.browserLoop->seconds = seconds;
    m.browserLoop->start = SDL_GetTicks64();
    m.browserLoop->finished = std::move(finished);
    // The zeros let the browser's own refresh set the pace and make this call return at once. The
    // callback keeps a raw pointer to Impl, so the Application must stay alive until the loop has
    // ended.
    emscripten_set_main_loop_arg(
        [](void* self) {
            Impl& m = *static_cast<Impl*>(self);
            Impl::BrowserLoop& loop = *m.browserLoop;
            const Uint64 now = SDL_GetTicks64();
            const bool over = m.quit || m.engine.quitting() || (loop.frames && loop.ran >= loop.frames) ||
                              (loop.seconds > 0 && double(now - loop.start) / 1000.0 >= loop.seconds);
            if (over) {
                // The loop is cancelled first, and `finished` is moved into a separate call so
                // that it runs after this callback has returned.
                emscripten_cancel_main_loop();
                emscripten_async_call(&BrowserFinished, new std::function<void()>(std::move(loop.finished)), 0);
                return;
            }
            // As Run's sleep: while nothing moves and no input waits, a frame a thirtieth of a
            // second at most.
            const bool others = m.engine.tweens().activeCount() > 0 || Input::GetMouseButton(0) ||
                                Input::hasQueued() || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            const bool breathing = m.lastChanged && m.renderer->lastChangeWasIdleMotion() && !others;
            // Breathing has to be left out here, otherwise its change would count as busy and the
            // longer interval would not apply.
            const bool busy = (m.lastChanged && !breathing) || others;
            // A page cannot sleep, so a callback that comes too early just returns: when idle, one
            // 16 ms after the last step is skipped and one 33 ms after it steps. The first step is
            // not held back.
            if (!busy && loop.ran > 0 && now - loop.lastStep < (breathing ? kIdleMotionMs : 33)) return;
            loop.lastStep = now;
            m.engine.Step();
            ++loop.ran;
        },
        &m, 0, 0);
}
#endif

// Reads back what the window's surface holds, bars included. The image is empty when headless or
// when SDL cannot supply or convert the surface.
PixelImage Application::ReadWindowPixels() const {
    PixelImage img;
    if (!impl_->window) return img;
    SDL_Surface* shown = SDL_GetWindowSurface(impl_->window);
    if (!shown) return img;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return img;
    img.width = rgb->w;
    img.height = rgb->h;
    // Rows are packed without padding, while the surface's may be padded: 101 pixels take 303
    // bytes, but the pitch can be 304. Hence the copy row by row.
    img.rgb.resize(size_t(rgb->w) * rgb->h * 3);
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(img.rgb.data() + size_t(y) * rgb->w * 3, static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch,
                    size_t(rgb->w) * 3);
    SDL_FreeSurface(rgb);
    return img;
}

// Builds the screen picture from the frame rather than from the window, so it also works headless
// and does not depend on the window's current size.
PixelImage Application::ReadScreenPixels() const {
    const Impl& m = *impl_;
    if (!m.renderer) return {};
    PixelImage frame = m.renderer->ReadPixels();
    const int sw = m.ScreenWidth(), sh = m.ScreenHeight();
    if (frame.empty() || (sw == frame.width && sh == frame.height)) return frame;
    // As the window shows it: each screen pixel takes the frame pixel under its centre.
    PixelImage screen;
    screen.width = sw;
    screen.height = sh;
    // Starts all black, which leaves the bars done; only the box is filled in below.
    screen.rgb.assign(size_t(sw) * sh * 3, 0);
    const SDL_Rect box = m.Letterbox(sw, sh);
    for (int y = std::max(0, box.y); y < std::min(sh, box.y + box.h); ++y) {
        // The same rounding as in Present: with a frame 1920 high in a box 960 high, row 10 of the
        // box reads frame row 20.
        const int fy = std::min(frame.height - 1, int(int64_t(y - box.y) * frame.height / box.h));
        for (int x = std::max(0, box.x); x < std::min(sw, box.x + box.w); ++x) {
            const int fx = std::min(frame.width - 1, int(int64_t(x - box.x) * frame.width / box.w));
            std::memcpy(&screen.rgb[(size_t(y) * sw + x) * 3], &frame.rgb[(size_t(fy) * frame.width + fx) * 3], 3);
        }
    }
    return screen;
}

bool Application::SaveScreenshot(const std::filesystem::path& file) {
    Impl& m = *impl_;
    if (!m.renderer) {
        Log::Error("Cannot write " + file.string() + ": nothing is drawn");
        return false;
    }
    // What is drawn at a lower rate than the frames (an idle loop) is shown at this moment.
    bool caughtUp = false;
    // CatchUp stands first in the condition so that it runs for each drawable visited; the other
    // way round, the first success would skip it for the rest.
    m.engine.ForEachActiveComponent([&](Component& c) {
        if (auto* w = dynamic_cast<WorldDrawable*>(&c)) caughtUp = w->CatchUp() || caughtUp;
        return true;
    });
    // This redraw bypasses Draw, and a later partial show would cover only the areas of its own
    // redraw, so the whole window is requested.
    if (caughtUp && m.renderer->DrawFrame()) m.present = true;  // the window shows it next frame
    return ReadScreenPixels().SavePNG(file);
}

// Reads sizes such as "1080x1920", split at the first x. Each side must be a number to its last
// character, so "x200", "100x200x3" and text with spaces give nothing, as does a number too large
// for an int.
std::optional<std::pair<int, int>> Application::ParseSize(std::string_view text) {
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    int w = 0, h = 0;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() || b.ptr != text.data() + text.size())
        return std::nullopt;
    // The same range the constructor clamps to, but here a size outside it is refused: "8x600"
    // gives nothing instead of 16x600.
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return std::nullopt;
    return std::make_pair(w, h);
}

}  // namespace platform
