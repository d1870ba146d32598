// Internal to the Win32 layer: SDL events turned into window messages.
#pragma once

union SDL_Event;

namespace OrvaneWin32 {

// Turns every waiting SDL event into messages (only with a display: SDL video is running).
void PumpSdlEvents();

// Keys and mouse input are queued as input messages; window close (WM_SYSCOMMAND SC_CLOSE),
// SDL_QUIT (WM_CLOSE to every top-level window), size, move and focus changes are sent at
// once. Events of windows that are not ours are dropped.
void TranslateSdlEvent(const SDL_Event& event);

} // namespace OrvaneWin32
