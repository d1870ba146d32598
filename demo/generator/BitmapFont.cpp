/*
 * Looks up single cells of letter shapes by a linear search through a small table drawn as text.
 */
#include "demo/generator/BitmapFont.h"

namespace OrvaneDemo {

namespace {

struct SGlyph {
    char letter;
    const char* rows[CBitmapFont::kRows];
};

// Each glyph lists its rows from the top down, five characters each, with '#' for a set cell.
const SGlyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
};

} // namespace

bool CBitmapFont::IsSet(char letter, int column, int row)
{
    // This test must come first, since row and column index the glyph's strings unchecked below.
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return false;
    for (const SGlyph& glyph : kGlyphs) {
        if (glyph.letter == letter)
            return glyph.rows[row][column] == '#';
    }
    return false;
}

} // namespace OrvaneDemo
