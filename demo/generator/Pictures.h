#pragma once

#include "demo/generator/Image.h"

namespace OrvaneDemo {

// The pictures of the sample demo. Each is a pure function of its size: the same picture every
// run. Alpha-map pictures are grey: their brightness becomes the alpha of the matching colour
// picture when the demo loads them together.

// A sunset sky: deep blue at the top, through violet, to orange with a low sun.
CImage MakeSkyGradient(int width, int height);

// Squares of cells x cells pixels, alternately pale and teal.
CImage MakeChecker(int width, int height, int cells);

// The word ORVANE in blocky gold letters; its alpha map holds the letters with a soft glow.
CImage MakeLogo(int width, int height);
CImage MakeLogoAlpha(int width, int height);

// A lit pale ball; its alpha map is the disc with a smooth edge.
CImage MakeBall(int width, int height);
CImage MakeBallAlpha(int width, int height);

// A four-pointed flare; its alpha map is the flare's brightness.
CImage MakeFlare(int width, int height);
CImage MakeFlareAlpha(int width, int height);

// A framed panel with one big letter on a background colour.
CImage MakePanel(int width, int height, char letter, const SColor& background);

} // namespace OrvaneDemo
