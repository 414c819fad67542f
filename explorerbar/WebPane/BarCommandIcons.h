// The bar's tool bar pictures: one 16 by 15 picture per button in the bar's order (the start
// button's own, then the page commands' pictures), magenta transparent; the hot set draws the same
// pixels in brighter colours.
#pragma once

namespace barcommandicons {

// The 15 pixel rows shared by both strips, one letter per pixel. The pictures lie side by side, so
// picture n, counted from 0, starts at column 16 * n: 13 pictures make 208 columns, and the last
// covers columns 192 to 207. Every row must keep that width, and an inserted picture shifts the
// index of those after it. In the second row columns 1 to 5 are G, a green run in picture 0. A
// line comment between the rows would swallow the rest of the macro, because the backslashes join
// the lines before comments are removed.
#define BAR_COMMAND_PIXELS \
  "................................................................................................................................................................................................................", \
  ".GGGGG..............kkkkk.............bbbb..........b............kkkkkkkk........................kkkkkkkkk.................kk......kk.............rr........rr............kk........kkkkkkk..........bbbbbb.....", \
  ".GGGGG.............kwwwwwk..........bbwwwwbb.......bb............kwwwwwwkk.......kkkkk...........kwwwwwwwkk...............krrk.....kk.............rrr......rrr...........kyyk......kk.....kk........bbwwwwbb....", \
  "...k..............kwwbbwwwk........bwwbwwbwwb.....bbbbbbbbbb.....kwwwwwwkwk.....kyyyyyk..........kwkkkkwwkwk.............kwkrrk.kkkkkkkkkkkkk......rrr....rrr...........kyyyyk.....kk..............bbwbbbbwbb...", \
  "...kkkkyyyyyyy....kwbwwwwwk.......bwwbwwwwbwwb...bbbbbbbbbbbb....kwwwwwwkkkk....kyyyyyykkkkkkk...kwwwwwwwkkkk...........kwwwkk..kkkkkkkkkkkkk.......rrr..rrr...........kyyyyk.......kk.............bbbb..bwbb...", \
  "...k...yyyyyyy....kwbwwwwwk.......bbbbbbbbbbbb....bbb.......bb...kwwwwwwwwwk....kyyyyyyyyyyyyk...kwkkkkkkwwwk..........kwwwwk......kk......kk........rrrrrr...........kyyyyk.........kkkk................bwbb...", \
  "...k..............kwwwwwwwk......bwwbwwwwwwbwwb....bb........bb..kwwwwGGwwwk....kyykkkkkkkkkkkk..kwwwwwwwwwwk.........kwwwwk.......kk......kk.........rrrr...........kyyyyk.....rrrrrrrrrrrrrrrr........bwbb....", \
  "...kkkkyyyyyyy....kwwwwwwwk......bwwbwwwwwwbwwb.....b........bb..kwwwwGGwwwk....kyykyyyyyyyyyyk..kwkkkkkkkwwk........kwwwwk........kk......kk.........rrrr..........kyyyyk......rrrrrrrrrrrrrrrr.......bwbb.....", \
  "...k...yyyyyyy.....kwwwwwk.......bwwbwwwwwwbwwb..............bb..kwwGGGGGGwk....kykyyyyyyyyyyk...kwwwwwwwwwGGG......kwwwwk.........kk......kk........rrrrrr........kkyyyk.................kk..........bwbb......", \
  "...k................kkkkkkk.......bbbbbbbbbbbb...............bb..kwwGGGGGGwk....kykyyyyyyyyyyk...kwkkkkkkwwGGG.....kgwwwk..........kk......kk.......rrr..rrr.......kwkyk...................kk.........bwbb......", \
  "...kkkkbbbbbbb............kkk.....bwwbwwwwbwwb..............bb...kwwwwGGwwwk....kkyyyyyyyyyyk....kwwwwwwwGGGGGGG...kggwk...........kkkkkkkkkkkkk...rrr....rrr.....kwwkk............kk......kk.........bbbb......", \
  ".......bbbbbbb.............kkk.....bwwbwwbwwb.......bbbbbbbbbb...kwwwwGGwwwk....kkyyyyyyyyyyk....kwkkkkkkGGGGGGG..kkkgk............kkkkkkkkkkkkk..rrr......rrr....kkkk..............kk....kk....................", \
  "............................kkk.....bbwwwwbb........bbbbbbbbb....kwwwwwwwwwk....kkkkkkkkkkkkk....kwwwwwwwwwGGG....kkkk.....................kk.....rr........rr..yyyyyyyyyyyyyy.......kkkkkk...........bwbb......", \
  ".............................kk.......bbbb.......................kkkkkkkkkkk.....................kkkkkkkkkkGGG.............................kk...................yyyyyyyyyyyyyy........................bbbb......", \
  "................................................................................................................kkkkkkkkkkkkkkkk................................................................................"

// An XPM image: the first string gives width, height, number of colours and letters per pixel. The
// 8 must match the colour lines that follow, since a reader takes the next string after them as
// the first pixel row; with 15 rows that makes 24 strings. A new letter in the rows needs a colour
// line here and in the hot strip.
inline const char* const kNormalStrip[] = {
    "208 15 8 1",
    ". c #FF00FF",
    "k c #202020",
    "g c #A0A0A0",
    "w c #FFFFFF",
    "y c #F0D040",
    "r c #C02020",
    "b c #2050B0",
    "G c #209020",
    BAR_COMMAND_PIXELS};

// Only the palette differs, so both strips keep the same size and picture positions and one index
// serves for either. G goes from #209020 to #30C030, while k darkens from #202020 to #000000. The
// \".\" entry must stay #FF00FF in both, or the background would no longer match the transparent
// colour.
inline const char* const kHotStrip[] = {
    "208 15 8 1",
    ". c #FF00FF",
    "k c #000000",
    "g c #C0C0C0",
    "w c #FFFFFF",
    "y c #FFE060",
    "r c #F03030",
    "b c #3070F0",
    "G c #30C030",
    BAR_COMMAND_PIXELS};

#undef BAR_COMMAND_PIXELS

}  // namespace barcommandicons
