/*
 * Pixel data for the picture generator: each map is an array of equally long rows, and colorKeys
 * turns its characters into colours. The generator's drawGlyph walks a map row by row, looks each
 * character up and paints one square block per opaque character. Toolbar maps become pictures of
 * one pixel per character, while option maps are painted in 3 x 3 blocks onto a finished tile.
 * pinsel is used twice, as a toolbar icon and in 2 x 2 blocks on the web app icon, so an edit to
 * it changes both. A row whose length differs from the first, or a character without an entry,
 * stops the generator with an exception when it runs, not when it compiles.
 */
#pragma once

// The pictures of the toolbar icons and option buttons as character maps, one character per
// pixel; colorKeys names the colour of each character.

#include <string_view>

namespace icons {

// One entry of the colour table. keyColor searches the table from the top and takes the first
// match, so a second entry with the same key would never be reached.
struct ColorKey {
    // Compared exactly, so 'R' and 'r' are different colours. '.' is answered before the table is
    // searched and needs no entry.
    char key;
    // Red, green and blue from the high byte to the low one: 0xFF7A84 gives 255, 122, 132. The
    // alpha of 255 is added by opaque(), and bits above the lowest 24 are dropped.
    unsigned rgb;
};

// clang-format off
// The colours of the character maps; '.' is transparent and every listed key opaque.
inline constexpr ColorKey colorKeys[] = {
    {'k', 0x141414},  // outline
    {'d', 0x505050},  // greys, dark to white
    {'g', 0x9A9A9A},
    {'w', 0xCFCFCF},
    {'W', 0xFFFFFF},
    {'L', 0xFF7A84},  // red: lit, plain, shaded
    {'R', 0xEE1826},
    {'r', 0x9C0A18},
    {'O', 0xF5841F},  // orange
    {'Y', 0xFFD23C},  // yellow
    {'T', 0xD9A066},  // wood and its shade
    {'t', 0x9C6636},
    {'G', 0x4CCB3C},  // greens, light to dark
    {'H', 0x35A52B},
    {'h', 0x207A1C},
    {'C', 0x8FD0FF},  // blues, light to dark
    {'c', 0x2F8EEA},
    {'B', 0x1F5FD0},
    {'N', 0x123A82},
    {'P', 0xF7A1B6},  // rubber and its shade
    {'p', 0xC46A82},
};

// Toolbar icons, 24 x 24, light on the black toolbar.

inline constexpr std::string_view pinsel[] = {
    "........................",
    "....................YTt.",
    "...................YTTt.",
    "..................YTTt..",
    ".................YTTt...",
    "................YTTt....",
    "...............YTTt.....",
    "..............YTTt......",
    ".............YTTt.......",
    "............YTTt........",
    "..........WWwwgg........",
    ".........WWwwgg.........",
    "........WWwwgg..........",
    ".......LRRRrr...........",
    "......LRRRrr............",
    ".....LRRRrr.............",
    "....LRRRr...............",
    "...LRRrr................",
    "...LRrr.................",
    "..LRr...................",
    "..Rr....................",
    ".R......................",
    "........................",
    "........................",
};

// The blank rows above and below belong to the picture: glyphPicture takes the height from the
// number of rows and the width from the first row, so removing one would make the PNG 24 x 23 and
// shift the drawing.
inline constexpr std::string_view rubber[] = {
    "........................",
    "........................",
    "........................",
    "........................",
    ".............WWC........",
    "............WWCCC.......",
    "...........WWCCCCC......",
    "..........WWCCCCCCC.....",
    ".........WWCCCCCCCCc....",
    "........WWCCCCCCCCcc....",
    ".......WWCCCCCCCCccc....",
    "......LWCCCCCCCCccc.....",
    ".....LLPwCCCCCCccc......",
    "....LLPPPwCCCCccc.......",
    "...LLPPPPPwCCccc........",
    "...LPPPPPPPwccc.........",
    "...PPPPPPPPpcc..........",
    "....PPPPPPppp...........",
    ".....PPPPppp............",
    "......PPppp.............",
    ".......ppp..............",
    "........................",
    "........................",
    "........................",
};

// The generator has a function of its own called fill, so this map has to be named as icons::fill
// there.
inline constexpr std::string_view fill[] = {
    "........................",
    "........................",
    "..............WWW.......",
    "............WWBBBWW.....",
    "..........WWBBBBBBWW....",
    ".........WcBBBBBBWWwW...",
    "........WccBBBBBWwwwwW..",
    ".......WcccBBBBWwwwwwW..",
    "......WccccBBBWwwwwwwW..",
    ".....WcccccBBWwwwwwwwW..",
    "....WCcccccBWwwwwwwwW...",
    "....WCccccWWwwwwwwwW....",
    "....WCcWWWgwwwwwwwW.....",
    "....cCcggggwwwwwwW......",
    "....cc..gggwwwwwW.......",
    "....cc...gggwwwW........",
    "....cc....ggggW.........",
    "....cc..................",
    "...cCcc.................",
    "..cCCccc................",
    "..cCcccc................",
    "..cccccc................",
    "...cccc.................",
    "........................",
};

// The right-hand digit repeats the left one 12 columns further on, and the dots sit in columns 11
// and 12, midway between the stems. Six blank rows above and six below centre the drawing.
inline constexpr std::string_view zoom11[] = {
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    ".....WW..........WW.....",
    "....WWW.........WWW.....",
    "...WWWW........WWWW.....",
    ".....WW....WW....WW.....",
    ".....WW....WW....WW.....",
    ".....WW..........WW.....",
    ".....WW..........WW.....",
    ".....WW..........WW.....",
    ".....WW....WW....WW.....",
    ".....WW....WW....WW.....",
    "...WWWWWW......WWWWWW...",
    "...WWWWWW......WWWWWW...",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};

// Drawn in the single key 'W', so the PNG holds only opaque white and fully transparent pixels.
// The arrowhead mirrors itself about the line between its two longest rows, which both start in
// column 2.
inline constexpr std::string_view back[] = {
    "........................",
    ".........W..............",
    ".......WWW..............",
    "......WWWW..............",
    "....WWWWWWWWWWWWW.......",
    "..WWWWWWWWWWWWWWWWW.....",
    "..WWWWWWWWWWWWWWWWWW....",
    "....WWWWWWWWWWWWWWWWW...",
    "......WWWW......WWWWW...",
    ".......WWW.......WWWWW..",
    ".........W........WWWW..",
    "..................WWWW..",
    "..................WWWW..",
    "..................WWWW..",
    ".................WWWWW..",
    "................WWWWW...",
    "........WWWWWWWWWWWWW...",
    "........WWWWWWWWWWWW....",
    "........WWWWWWWWWWW.....",
    "........WWWWWWWWW.......",
    "........................",
    "........................",
    "........................",
    "........................",
};

// Written as icon_colorpicker.png. The similarly named colorpicker.png is built from rings by
// markerPicture and does not use this map.
inline constexpr std::string_view colorpicker[] = {
    "........................",
    "...............LLLRR....",
    "...............LLRRR....",
    "..............LLRRRRr...",
    "..............LRRRRRr...",
    "............W.RRRRRrr...",
    "............Ww.RRRrr....",
    ".............wwRRrrr....",
    ".............Www........",
    "............Wwgwg.......",
    "...........Wwg..gg......",
    "..........Wwg...........",
    ".........Wwg............",
    "........Wcg.............",
    ".......Wcg..............",
    "......Wcg...............",
    ".....Wcg................",
    "....Wcg.................",
    "...Wcg..................",
    "...c....................",
    "..c.....................",
    "........................",
    "........................",
    "........................",
};

// Written as icon_palette.png; palette.png comes from the program's palette table instead. The
// blobs of paint here use colorKeys, so changing that table leaves this icon alone. The notch at
// the lower right is made of '.', so the toolbar shows through it.
inline constexpr std::string_view palette[] = {
    "........................",
    "........................",
    "........................",
    "........................",
    ".......TTTTTTTTTT.......",
    ".....TTTTTTTTTTTTTT.....",
    "....TTTTTTTTTTTTTTTT....",
    "...TTTTTYYYTTGGGTTTTT...",
    "..TTTTTTYYYTTGGGTTTTTT..",
    "..TTRRRTYYYTTGGGTcccTT..",
    ".TTTRRRTTTTTTTTTTcccTTT.",
    ".TTTRRRTTTTTTTTTTcccTTT.",
    ".TTTTTTTTTTTTTTTTTTTTTT.",
    ".TTTTWWWTTTTTTTTTTTTTTT.",
    ".ttTTWWWTTTTTTT...TTTtt.",
    "..tTTWWWTTTTTT.....TTt..",
    "..ttTTTTTTTTTT.....Ttt..",
    "...ttTTTTTTTTTT...Ttt...",
    "....ttTTTTTTTTT...tt....",
    ".....ttttTTTTTT...t.....",
    ".......tttttttt.........",
    "........................",
    "........................",
    "........................",
};

// Option-button glyphs, 15 x 15, drawn three times enlarged on a dark tile.

inline constexpr std::string_view draw[] = {
    "...............",
    "..........PPPp.",
    ".........wwwg..",
    "........YYYO...",
    ".......YYYO....",
    "......YYYO.....",
    ".....YYYO......",
    "....TTTt.......",
    "...TTt.........",
    "..Rt...........",
    "..R............",
    "..R....RR....R.",
    "...R..R..R..R..",
    "....RR....RR...",
    "...............",
};

// optionButton works out one offset from the width and uses it for both directions, so a map must
// be square to sit in the middle. For 15 characters on the 53-pixel tile it is (53 - 45) / 2 = 4,
// which puts the upper handle, starting at column 10, row 2, at pixel (34, 10).
inline constexpr std::string_view line[] = {
    "...............",
    "...............",
    "..........WWW..",
    "..........WWW..",
    "..........WWW..",
    ".........R.....",
    "........R......",
    ".......R.......",
    "......R........",
    ".....R.........",
    "..WWW..........",
    "..WWW..........",
    "..WWW..........",
    "...............",
    "...............",
};

// The frame is one character thick, so 3 pixels on the button, and spans pixels 10 to 42 in both
// directions.
inline constexpr std::string_view outline[] = {
    "...............",
    "...............",
    "..WWWWWWWWWWW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WRRRRRRRRRW..",
    "..WWWWWWWWWWW..",
    "...............",
    "...............",
};

// Light edges at the top and left and dark ones at the bottom and right make the square look
// raised; swapping 'C' and 'N' would make it look sunken. The two edge colours meet in steps at
// the upper right and lower left corners. Written as icon_3d.png.
inline constexpr std::string_view bevel[] = {
    "...............",
    ".CCCCCCCCCCCCC.",
    ".CCCCCCCCCCCCN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCBBBBBBBBBNN.",
    ".CCNNNNNNNNNNN.",
    ".CNNNNNNNNNNNN.",
    "...............",
};

// The speckle is fixed data rather than random numbers, which keeps the PNG identical on every
// run.
inline constexpr std::string_view textur[] = {
    "...............",
    ".GGHhGGHGGHGHG.",
    ".GGHHGGGHHGHGG.",
    ".hhHGHHHGGGHGG.",
    ".HGHGHGHhGGHHh.",
    ".GGGHhGHGHGHhH.",
    ".HGHHHGGGGhGGH.",
    ".GHHGhHGHGGHHG.",
    ".GGHHGhGHHGGhG.",
    ".HHHHGGGHhhGGh.",
    ".hGhHhHGhHhGGH.",
    ".GGHGHGGGGhGHH.",
    ".HGGHHHGGHHGhH.",
    ".GhHGGGGGGhGGH.",
    "...............",
};

// A separate, smaller drawing, because the 24-character toolbar map would not fit: at three pixels
// each it needs 72 pixels and the tile has 53.
inline constexpr std::string_view floodfill[] = {
    "...............",
    "........WWW....",
    "......WWBBWW...",
    ".....WcBBBWwW..",
    "....WccBBWwwwW.",
    "...WCccBWwwwwW.",
    "...WCcWWwwwwW..",
    "...cCWgwwwwW...",
    "...cc.ggwwW....",
    "...cc..ggg.....",
    "...cc..........",
    ".cCcccccccccc..",
    ".cccccccccccccc",
    ".cccccccccccccc",
    "...............",
};

// Independent of the toolbar's rubber map, so a change of shape or shading has to be made in both.
inline constexpr std::string_view erase[] = {
    "...............",
    "...............",
    ".......WC......",
    "......WCCC.....",
    ".....WCCCCC....",
    "....WCCCCCCC...",
    "...LwCCCCCCCc..",
    "..LPPwCCCCCcc..",
    ".LPPPPwCCCcc...",
    ".PPPPPPwCcc....",
    "..PPPPPPcc.....",
    "...PPPPpp......",
    "....PPpp.......",
    ".....pp........",
    "...............",
};

// The 'k' characters are opaque and set the spark off from the white sheet, whereas '.' would let
// the tile show through. The spark reaches the last column and row, which still leaves 4 pixels of
// tile beyond it.
inline constexpr std::string_view eraseAll[] = {
    "...............",
    "..WWWWWWWg.....",
    "..WWWWWWWwg....",
    "..WWWWWWWwwg...",
    "..WWWWWWWgggg..",
    "..WWWWWWWWWWW..",
    "..WWWWWWWWWWW..",
    "..WWWWWWWWWWW..",
    "..WWWWWWWWkOk..",
    "..WWWWWWWWkOk..",
    "..WWWWWWkkkYkkk",
    "..WWWWWWkOYWYOk",
    "..WWWWWWkkkYkkk",
    "..........kOk..",
    "..........kOk..",
};
// clang-format on

}  // namespace icons
