// Internal to the Win32 layer: SDL events turned into window messages.
#pragma once

union SDL_Event;

namespace OrvaneWin32 {

// Turns every waiting SDL event into messages (only with a display: SDL video is running).
// An interceptor (a running dialog, for its own window's events) is asked first and keeps the
// events it takes; the one set last is asked first.
void PumpSdlEvents();

using SdlEventInterceptor = bool (*)(const SDL_Event& event, void* context);
void PushSdlEventInterceptor(SdlEventInterceptor interceptor, void* context);
void RemoveSdlEventInterceptor(void* context);

// Keys and mouse input are queued as input messages; window close (WM_SYSCOMMAND SC_CLOSE),
// SDL_QUIT (WM_CLOSE to every top-level window), size, move and focus changes are sent at
// once. Events of windows that are not ours are dropped.
void TranslateSdlEvent(const SDL_Event& event);

} // namespace OrvaneWin32
