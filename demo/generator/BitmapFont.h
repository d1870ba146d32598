#pragma once

namespace OrvaneDemo {

// Letters of a 5 x 7 cell bitmap font, enough for the demo's pictures.
class CBitmapFont {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 7;

    // True when cell (column, row) of the letter is set; false outside the cell grid and for
    // letters the font does not have.
    static bool IsSet(char letter, int column, int row);
};

} // namespace OrvaneDemo
